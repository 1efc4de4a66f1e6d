import { CREDENTIAL_COMMAND, hasHost, invokeHost } from "./bridge";

// Outside the desktop host (a plain browser while developing) there is no
// credential store. The token is then kept in this page's memory only, so the
// session ends with the page and the token is never written anywhere.
let pageToken = "";

/**
 * Reads the stored refresh token (no argument), stores a token (a non-empty
 * string) or clears it (the empty string). Settles as the host command does:
 * its error text arrives unchanged.
 */
export async function hostCredential(value?: string): Promise<string> {
  if (!hasHost()) {
    if (value === undefined) return pageToken;
    pageToken = value;
    return "";
  }
  const result = await invokeHost(CREDENTIAL_COMMAND, { value: value ?? null });
  return typeof result === "string" ? result : "";
}
