// A loopback TCP proxy that breaks the link between the client and the server
// on demand. It forwards raw bytes, so TLS stays end to end and the server is
// the real one; it sees connections and byte counts, never requests.
import { createServer, connect, type AddressInfo, type Socket } from "node:net";

export type FaultMode =
  /** Bytes flow both ways untouched. */
  | { kind: "pass" }
  /** Every chunk, either way, arrives this much later (order kept). */
  | { kind: "delay"; ms: number }
  /**
   * A slow link that keeps delivering: what the server sends reaches the client
   * at this rate, a small slice at a time, so it never falls silent for long.
   * What the client sends passes at once.
   */
  | { kind: "slow"; bytesPerSecond: number }
  /** A black hole: new connections are accepted and what anyone sends is swallowed; nothing is answered. */
  | { kind: "drop" }
  /**
   * Requests reach the server and are carried out; the client's connection is
   * closed once this many bytes of the answer to a request passed. The TLS
   * handshake's own messages pass.
   */
  | { kind: "cut"; afterBytes: number }
  /** Sockets stay open at both ends and new ones open, but nothing is carried either way. */
  | { kind: "half-open" }
  /** Like a server that went away: open connections are closed and new ones closed at once. */
  | { kind: "refuse" };

export interface ProxyCounters {
  /** Connections accepted from the client side (refused ones included). */
  accepted: number;
  /** Client-side connections open now. */
  open: number;
  /** Connections closed at once by the refuse mode. */
  refused: number;
  /** Connections closed mid-answer by the cut mode. */
  cut: number;
  /** Chunks swallowed by the drop and half-open modes. */
  swallowed: number;
}

export interface FaultProxy {
  /** The loopback port the client connects to instead of the server's. */
  port: number;
  mode(): FaultMode;
  set(mode: FaultMode): void;
  counters(): Readonly<ProxyCounters>;
  /** Resolves once the counters satisfy the condition; checked on every change, never on a clock. */
  until(condition: (counters: Readonly<ProxyCounters>) => boolean): Promise<void>;
  close(): Promise<void>;
}

interface Link {
  client: Socket;
  server: Socket | undefined;
  /** Lost bytes or a peer gone: the TLS stream can never be read again. */
  broken: boolean;
  /** The client sent a request whose answer has not been cut yet. */
  asked: boolean;
  /** Bytes of the answer to the last request forwarded. */
  answered: number;
  /** The client finished its handshake; the server's session tickets come next and are no answer. */
  finished: boolean;
  ticketsDue: boolean;
  /** What the client sent after its Finished, held until the tickets came, so no answer shares their chunk. */
  held: Buffer[] | undefined;
  /** Cut: the client is gone, the server's answer is read and dropped until it closes. */
  cutOff: boolean;
  /** When the last delayed chunk of each direction goes out, so order is kept. */
  due: { up: number; down: number };
  /** The server's bytes a slow link has yet to hand on, in order. */
  trickle: Buffer[];
  /** The server closed its side: the client's side closes once the trickle is handed on. */
  serverGone: boolean;
}

/** How often a slow link hands on its next slice. */
const SLICE_MS = 50;

const isBlackout = (mode: FaultMode) => mode.kind === "drop" || mode.kind === "half-open";

/** An encrypted TLS record a handshake's Finished could not fill, that is a request. */
const REQUEST_RECORD_BYTES = 100;

/** Where the chunk's first encrypted TLS record ends; the chunk's length if it holds none whole. */
function firstRecordEnd(chunk: Buffer): number {
  for (let at = 0; at + 5 <= chunk.length; at += 5 + chunk.readUInt16BE(at + 3)) {
    if (chunk[at] === 23) return Math.min(chunk.length, at + 5 + chunk.readUInt16BE(at + 3));
  }
  return chunk.length;
}

/** The largest encrypted TLS record in a chunk: record headers stay readable. */
function largestRecord(chunk: Buffer): number {
  let largest = 0;
  for (let at = 0; at + 5 <= chunk.length; at += 5 + chunk.readUInt16BE(at + 3)) {
    if (chunk[at] === 23) largest = Math.max(largest, chunk.readUInt16BE(at + 3));
  }
  return largest;
}

export async function startFaultProxy(target: { host: string; port: number }): Promise<FaultProxy> {
  let current: FaultMode = { kind: "pass" };
  const counters: ProxyCounters = { accepted: 0, open: 0, refused: 0, cut: 0, swallowed: 0 };
  const links = new Set<Link>();
  const waiters = new Set<() => void>();

  const changed = () => {
    for (const check of [...waiters]) check();
  };

  const end = (link: Link) => {
    link.client.destroy();
    link.server?.destroy();
  };

  const swallow = (link: Link) => {
    link.broken = true;
    counters.swallowed++;
    changed();
  };

  /**
   * Closes the client's side after `part`; the server's side only stops
   * writing, so the server still reads and carries out what it was sent.
   */
  const cut = (link: Link, part: Buffer) => {
    counters.cut++;
    link.broken = true;
    link.cutOff = true;
    link.client.end(part, () => link.client.destroy());
    link.server?.end();
    changed();
  };

  /** Hands on one slice of each slow link's queue per tick; stops when every queue is empty. */
  let pump: ReturnType<typeof setInterval> | undefined;
  const trickle = () => {
    const slice = current.kind === "slow" ? Math.max(1, Math.round((current.bytesPerSecond * SLICE_MS) / 1000)) : Infinity;
    let waiting = false;
    for (const link of links) {
      let room = slice;
      while (room > 0 && link.trickle.length > 0) {
        const head = link.trickle[0]!;
        const part = head.subarray(0, Math.min(room, head.length));
        if (part.length === head.length) link.trickle.shift();
        else link.trickle[0] = head.subarray(part.length);
        room -= part.length;
        if (!link.broken) link.client.write(part);
      }
      if (link.trickle.length === 0 && link.serverGone && !link.broken) link.client.end();
      waiting ||= link.trickle.length > 0;
    }
    if (!waiting && pump) {
      clearInterval(pump);
      pump = undefined;
    }
  };

  const forward = (link: Link, direction: "up" | "down", chunk: Buffer) => {
    const to = direction === "up" ? link.server : link.client;
    if (link.cutOff) return;
    if (!to || link.broken || isBlackout(current)) return swallow(link);
    if (direction === "up" && link.held) return void link.held.push(chunk);
    const tickets = direction === "down" && link.ticketsDue;
    if (tickets) {
      link.ticketsDue = false;
      const held = link.held ?? [];
      link.held = undefined;
      for (const part of held) if (part.length > 0) forward(link, "up", part);
    }
    if (direction === "up") {
      if (largestRecord(chunk) > 0 && !link.finished) {
        // The server's tickets answer the client's Finished. A request sent
        // with it waits for them: read in one chunk with its answer, the
        // tickets would carry answer bytes past the cut.
        link.finished = link.ticketsDue = true;
        const end = firstRecordEnd(chunk);
        link.held = [chunk.subarray(end)];
        chunk = chunk.subarray(0, end);
      }
      if (largestRecord(chunk) > REQUEST_RECORD_BYTES) {
        link.asked = true;
        link.answered = 0;
      }
    }
    if (current.kind === "cut" && direction === "down" && link.asked && !tickets) {
      const room = current.afterBytes - link.answered;
      if (chunk.length >= room) return cut(link, chunk.subarray(0, room));
      link.answered += chunk.length;
    }
    if (current.kind === "delay") {
      const at = Math.max(Date.now() + current.ms, link.due[direction]);
      link.due[direction] = at;
      setTimeout(() => {
        if (!link.broken) to.write(chunk);
      }, at - Date.now());
      return;
    }
    if (direction === "down" && (current.kind === "slow" || link.trickle.length > 0)) {
      // Queued behind what a slow link still holds, so order is kept when the link speeds up again.
      link.trickle.push(chunk);
      pump ??= setInterval(trickle, SLICE_MS);
      return;
    }
    to.write(chunk);
  };

  const proxy = createServer((client) => {
    counters.accepted++;
    if (current.kind === "refuse") {
      counters.refused++;
      client.destroy();
      changed();
      return;
    }
    counters.open++;
    const link: Link = {
      client,
      server: undefined,
      // A link opened in a black-out has a peer that will not know it.
      broken: isBlackout(current),
      asked: false,
      answered: 0,
      cutOff: false,
      finished: false,
      ticketsDue: false,
      held: undefined,
      due: { up: 0, down: 0 },
      trickle: [],
      serverGone: false,
    };
    links.add(link);
    client.on("data", (chunk) => forward(link, "up", chunk));
    client.on("error", () => end(link));
    client.on("close", () => {
      links.delete(link);
      counters.open--;
      // A cut server side finishes the request it was sent and closes by itself.
      if (!link.cutOff) link.server?.destroy();
      changed();
    });
    // A black hole never reaches the server; a half-open link does, and stays silent.
    if (current.kind === "drop") return;
    const server = connect(target.port, target.host);
    link.server = server;
    server.on("data", (chunk) => forward(link, "down", chunk));
    server.on("error", () => end(link));
    server.on("close", () => {
      link.serverGone = true;
      if (!link.broken && link.trickle.length === 0) client.end();
    });
    changed();
  });

  await new Promise<void>((listening) => proxy.listen(0, "127.0.0.1", listening));

  return {
    port: (proxy.address() as AddressInfo).port,
    mode: () => current,
    set(mode) {
      current = mode;
      // A link that is no longer slow hands on at once what it still held.
      if (mode.kind !== "slow") trickle();
      for (const link of links) {
        // Across a black-out the far end forgets every connection.
        if (isBlackout(mode)) link.broken = true;
        // A refusing server has closed everything; a link whose peer forgot it
        // is reset once the route is back.
        if (mode.kind === "refuse" || (link.broken && !isBlackout(mode))) end(link);
      }
      changed();
    },
    counters: () => ({ ...counters }),
    until(condition) {
      return new Promise((met) => {
        const check = () => {
          if (!condition(counters)) return;
          waiters.delete(check);
          met();
        };
        waiters.add(check);
        check();
      });
    },
    async close() {
      clearInterval(pump);
      for (const link of links) end(link);
      await new Promise<void>((closed) => proxy.close(() => closed()));
    },
  };
}
