declare global {
  /** "temporary" when the host gave this window a web view profile that ends with it. */
  var hostProfile: string | undefined;
}

/**
 * Whether what the page stores outlives the window. A second window open at the
 * same time gets a profile of its own that the web view forgets when it closes:
 * work kept there would vanish unseen, so such a window keeps nothing.
 */
export function keepsDataOnDisk(): boolean {
  return globalThis.hostProfile !== "temporary";
}
