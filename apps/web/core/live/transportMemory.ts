// pusher-js remembers the transport of its last good connection in the page's
// storage and tries that one first, with a limit of twice the latency it
// measured then. Attempt limits here are 15, 30 and 60 s from the first
// attempt, so the memory is dropped before every connection.
const KEYS = ["pusherTransportTLS", "pusherTransportNonTLS"];

export function forgetLastTransport(storage: Storage | undefined = globalThis.localStorage): void {
  try {
    for (const key of KEYS) storage?.removeItem(key);
  } catch {
    // Storage that refuses access holds no memory either.
  }
}
