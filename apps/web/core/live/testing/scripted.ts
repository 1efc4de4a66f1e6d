// A WebSocket server the test scripts message by message, over TLS like the
// real one, and a client socket class that trusts its certificate.
import { createServer, type Server } from "node:https";
import type { AddressInfo } from "node:net";
import { vi } from "vitest";
import { WebSocket as NodeSocket, WebSocketServer } from "ws";
import { selfSignedCertificate } from "./tls";

export interface Message {
  event: string;
  channel?: string;
  data?: unknown;
}

export interface ScriptedSocket {
  /** Path and query the client asked for. */
  path: string;
  received: Message[];
  isOpen(): boolean;
  send(message: Message | string): void;
  close(code: number, reason?: string): void;
  /** Ends the connection without a close frame, as a crashed server or a lost network does. */
  drop(): void;
}

export interface ScriptedServer {
  origin: string;
  sockets: ScriptedSocket[];
  /** Addresses the client opened sockets to, in order. */
  opened: string[];
  /** Open sockets on the server's side. */
  openCount(): number;
  stop(): Promise<void>;
}

export interface ServerScript {
  /** Sent when a socket opens; null sends nothing. */
  handshake?: (index: number) => Message | string | null;
}

const certificate = selfSignedCertificate();

/** The handshake of socket `index`; a null activity time leaves the field out. */
export function establish(index: number, activityTimeout: number | null = 120): Message {
  const data: Record<string, unknown> = { socket_id: `${index + 1}.${index + 1}` };
  if (activityTimeout !== null) data.activity_timeout = activityTimeout;
  return { event: "pusher:connection_established", data: JSON.stringify(data) };
}

/** Starts the server and points the page's WebSocket at a client that trusts it. */
export async function startScriptedServer(script: ServerScript = {}): Promise<ScriptedServer> {
  const handshake = script.handshake ?? ((index) => establish(index));
  const https: Server = createServer({ cert: certificate.cert, key: certificate.key });
  const wss = new WebSocketServer({ server: https });
  const sockets: ScriptedSocket[] = [];
  const opened: string[] = [];

  wss.on("connection", (ws, request) => {
    const index = sockets.length;
    const received: Message[] = [];
    ws.on("message", (raw) => received.push(JSON.parse(String(raw)) as Message));
    const socket: ScriptedSocket = {
      path: request.url ?? "",
      received,
      isOpen: () => ws.readyState === NodeSocket.OPEN,
      send: (message) => ws.send(typeof message === "string" ? message : JSON.stringify(message)),
      close: (code, reason) => ws.close(code, reason),
      drop: () => ws.terminate(),
    };
    sockets.push(socket);
    const first = handshake(index);
    if (first !== null) socket.send(first);
  });

  await new Promise<void>((resolve) => https.listen(0, "127.0.0.1", resolve));
  const { port } = https.address() as AddressInfo;

  class TrustingSocket extends NodeSocket {
    constructor(url: string) {
      opened.push(url);
      super(url, { ca: certificate.cert });
    }
  }
  vi.stubGlobal("WebSocket", TrustingSocket);

  return {
    origin: `https://127.0.0.1:${port}`,
    sockets,
    opened,
    openCount: () => [...wss.clients].filter((c) => c.readyState === NodeSocket.OPEN).length,
    async stop() {
      vi.unstubAllGlobals();
      for (const client of wss.clients) client.terminate();
      await new Promise<void>((resolve) => wss.close(() => resolve()));
      await new Promise<void>((resolve) => https.close(() => resolve()));
    },
  };
}

/**
 * Lets the fake clock's due timers and the real network run until `condition`
 * holds. pusher-js defers every send on a zero timeout, and the server's
 * answers arrive as real I/O, so both have to turn. A zero timeout set inside
 * another timer's callback is due a millisecond later on the fake clock: `step`
 * lets the clock move that far on each turn.
 */
export async function until(condition: () => boolean, what: string, step = 0): Promise<void> {
  const deadline = performance.now() + 5_000;
  while (!condition()) {
    if (performance.now() > deadline) throw new Error(`Timed out waiting for ${what}`);
    await vi.advanceTimersByTimeAsync(step);
    await new Promise((resolve) => setImmediate(resolve));
  }
}

/** Advances the fake clock, then lets the network catch up for a moment of real time. */
export async function pass(ms: number): Promise<void> {
  await vi.advanceTimersByTimeAsync(ms);
  const end = performance.now() + 40;
  while (performance.now() < end) {
    await new Promise((resolve) => setImmediate(resolve));
    await vi.advanceTimersByTimeAsync(0);
  }
}

/** The clock is fake; setImmediate and the network stay real so that sockets keep working. */
export const FAKE_TIMERS: Parameters<typeof vi.useFakeTimers>[0] = {
  toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"],
};
