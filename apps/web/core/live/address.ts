/** Where the live connection goes, derived from the device API origin when a subscription starts. */
export interface LiveAddress {
  host: string;
  /** Always written into the address, also when it is the scheme's default. */
  port: number;
  useTLS: boolean;
}

export const CHANGE_EVENT = "changed";

export function liveAddress(origin: string): LiveAddress {
  const url = new URL(origin);
  const useTLS = url.protocol === "https:" || url.protocol === "wss:";
  const port = url.port !== "" ? Number(url.port) : useTLS ? 443 : 80;
  // An IPv6 host keeps its brackets, so "host:port" stays unambiguous.
  return { host: url.hostname, port, useTLS };
}

/** The workspace's private channel on the wire, e.g. private-quil.12. */
export function channelName(spaceId: number): string {
  return `private-quil.${spaceId}`;
}

/** The application key as a path segment: a key never changes which path is asked for. */
export function keySegment(key: string): string {
  return encodeURIComponent(key);
}

/** Time limit of a connection attempt: 15 s for the first, doubling up to 60 s. */
export function attemptLimit(attempt: number): number {
  return Math.min(15_000 * 2 ** Math.min(attempt, 2), 60_000);
}
