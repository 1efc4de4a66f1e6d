// Clients of a real orbilo-server for the tests: a transport that trusts the
// server's own certificate, and raw WebSockets for what a client never sends.
import { request } from "node:https";
import { vi } from "vitest";
import { WebSocket as NodeSocket } from "ws";
import { createTransport, type Transport } from "../../apps/web/core/transport";

/** fetch over node's https with the test's trust; node's own fetch refuses a self-signed certificate. */
function trustingFetch(ca: Buffer): typeof fetch {
  return (input, init = {}) =>
    new Promise((resolve, reject) => {
      const url = new URL(String(input));
      const req = request(
        {
          host: url.hostname,
          port: url.port,
          path: url.pathname + url.search,
          method: init.method ?? "GET",
          headers: init.headers as Record<string, string>,
          ca,
          servername: "localhost",
        },
        (res) => {
          const parts: Buffer[] = [];
          res.on("data", (d: Buffer) => parts.push(d));
          res.on("end", () => resolve(new Response(Buffer.concat(parts), { status: res.statusCode ?? 500 })));
        },
      );
      req.on("error", reject);
      req.end(typeof init.body === "string" ? init.body : undefined);
    });
}

/** A signed-in device: the real transport with its refresh token held in memory. */
export async function device(origin: string, ca: Buffer, email: string, password: string): Promise<Transport> {
  let stored = "";
  const transport = createTransport({
    origin: () => origin,
    fetch: trustingFetch(ca),
    credential: async (value?: string) => {
      if (value !== undefined) stored = value;
      return stored;
    },
  });
  await transport.sendAction("login", { email, password, register: false, device: "Orbilo native" });
  return transport;
}

/**
 * Makes the page's WebSocket trust the server's certificate. Gives the number
 * of channel subscriptions the server has confirmed so far, so that tests wait
 * for them rather than for a while.
 */
export function trustWebSockets(ca: Buffer): () => number {
  let confirmed = 0;
  class TrustingSocket extends NodeSocket {
    constructor(url: string) {
      super(url, { ca, servername: "localhost" });
      this.on("message", (raw) => {
        if ((JSON.parse(String(raw)) as RawEvent).event === "pusher_internal:subscription_succeeded") confirmed++;
      });
    }
  }
  vi.stubGlobal("WebSocket", TrustingSocket);
  return () => confirmed;
}

export interface RawEvent {
  event: string;
  channel?: string;
  data?: unknown;
}

/** A bare protocol client: opens, records what arrives, sends what the test says. */
export function rawSocket(url: string, ca: Buffer, origin?: string) {
  const socket = new NodeSocket(url, { ca, servername: "localhost", headers: origin ? { origin } : {} });
  const events: RawEvent[] = [];
  let ended = false;
  const closed = new Promise<{ code: number; reason: string }>((resolve) => {
    socket.on("close", (code, reason) => {
      ended = true;
      resolve({ code, reason: String(reason) });
    });
  });
  const refused = new Promise<number>((resolve) => socket.on("unexpected-response", (_req, res) => resolve(res.statusCode ?? 0)));
  socket.on("message", (raw) => events.push(JSON.parse(String(raw)) as RawEvent));
  socket.on("error", () => undefined);
  return {
    events,
    closed,
    refused,
    send: (message: RawEvent) => socket.send(JSON.stringify(message)),
    close: () => socket.terminate(),
    /** The first `event` that arrived; fails once the socket closed without it. */
    async next(event: string): Promise<RawEvent> {
      for (;;) {
        const found = events.find((e) => e.event === event);
        if (found) return found;
        if (ended) throw new Error(`closed before ${event}`);
        await new Promise((resolve) => setTimeout(resolve, 10));
      }
    },
  };
}

/** `data` as the protocol sends it: JSON text, decoded. */
export function dataOf(event: RawEvent): Record<string, unknown> {
  return (typeof event.data === "string" ? JSON.parse(event.data) : event.data) as Record<string, unknown>;
}

export async function waitFor(condition: () => boolean, what: string, ms = 5_000): Promise<void> {
  const deadline = Date.now() + ms;
  while (!condition()) {
    if (Date.now() > deadline) throw new Error(`Timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
}
