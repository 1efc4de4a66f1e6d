// White space (including the Unicode spaces) and the C0 and C1 control characters.
// eslint-disable-next-line no-control-regex
const BLANK_OR_CONTROL = /[\s\u0000-\u001f\u007f-\u009f]/g;

/**
 * The address when it is an absolute http or https address, else null: the one rule for
 * every address from the server, a Git provider or a description that the client renders
 * as a link or follows. Anything else (javascript:, data:) is not opened. With blanks and
 * control characters removed the text must begin with http:// or https://, and the browser
 * must read it as that absolute address too: a control character inside the scheme
 * ("ht\x01tp://…") passes the first test, but the browser resolves such a value as a
 * relative path.
 */
export function webAddress(address: unknown): string | null {
  if (typeof address !== "string") return null;
  if (!/^https?:\/\//i.test(address.replace(BLANK_OR_CONTROL, ""))) return null;
  try {
    const { protocol } = new URL(address);
    return protocol === "https:" || protocol === "http:" ? address : null;
  } catch {
    return null;
  }
}
