import { CREDENTIAL_COMMAND, hasHost, invokeHost } from "./bridge";

// Outside the desktop host (a plain browser while developing) there is no
// credential store. The token is then kept in this page's memory only, so the
// session ends with the page and the token is never written anywhere.
let pageToken = "";

// The read asked for as the page starts, for the first reader; a store or a
// clear before then makes it stale.
let readAhead: Promise<string> | null = null;

async function askHost(value?: string): Promise<string> {
  const result = await invokeHost(CREDENTIAL_COMMAND, { value: value ?? null });
  return typeof result === "string" ? result : "";
}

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
  const ahead = readAhead;
  readAhead = null;
  return value === undefined && ahead ? ahead : askHost(value);
}

/**
 * Asks the host for the stored token now, while the first screen is still being
 * built: every start reads it first, and the store's answer then no longer waits
 * for that screen. The next read gets this answer, or its failure.
 */
export function readCredentialAhead(): void {
  if (!hasHost() || readAhead) return;
  readAhead = askHost();
  readAhead.catch(() => {}); // the reader that takes it sees the failure
}
