// Loads the avatar module once for the whole client. Every chip and the shuffle
// button share the same load; a failed load is forgotten so that a later need
// may try again, and is never reported.

export type AvatarModule = typeof import("./avatarModule");

let loaded: AvatarModule | null = null;
let pending: Promise<AvatarModule> | null = null;

/** The module if it has already been loaded, so a chip can draw without waiting. */
export function loadedAvatarModule(): AvatarModule | null {
  return loaded;
}

export function loadAvatarModule(): Promise<AvatarModule> {
  if (loaded) return Promise.resolve(loaded);
  pending ??= import("./avatarModule").then(
    (module) => {
      loaded = module;
      return module;
    },
    (error: unknown) => {
      pending = null;
      throw error;
    },
  );
  return pending;
}
