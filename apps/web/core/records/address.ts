/**
 * The address when it is an absolute http or https address, else null. Addresses
 * come from the server and the Git provider; anything else (javascript:, data:)
 * is not opened.
 */
export function webAddress(address: unknown): string | null {
  if (typeof address !== "string") return null;
  try {
    const url = new URL(address);
    return url.protocol === "https:" || url.protocol === "http:" ? address : null;
  } catch {
    return null;
  }
}
