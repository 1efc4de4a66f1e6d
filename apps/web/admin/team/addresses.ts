// Which invitation lists may be sent. The server checks the same rule; checking
// here first highlights the addresses to fix instead of refusing the whole list.

const ADDRESS = /^[^@\s]+@[^@\s]+\.[^@\s]+$/;
/** Longer addresses do not fit the service's account records. */
export const ADDRESS_MAX_CHARS = 190;
/** One invitation batch; more is refused as a whole. */
export const BATCH_MAX = 25;

export const INVALID_LIST = "Enter 1–25 valid email addresses. Remove any highlighted addresses.";

/** One "@", a local part and a domain with a dot that has characters on both sides. */
export function isValidAddress(address: string): boolean {
  return [...address].length <= ADDRESS_MAX_CHARS && ADDRESS.test(address);
}

/** Nothing in the list to fix: at most 25 addresses, none highlighted. */
export function isFixed(list: readonly string[]): boolean {
  return list.length <= BATCH_MAX && list.every(isValidAddress);
}

/** A list that may go out: 1 to 25 addresses, every one valid. */
export function isSendable(list: readonly string[]): boolean {
  return list.length >= 1 && list.length <= BATCH_MAX && list.every(isValidAddress);
}
