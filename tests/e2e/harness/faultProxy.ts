// A loopback TCP proxy that breaks the link between the client and the server
// on demand. It forwards raw bytes, so TLS stays end to end and the server is
// the real one; it sees connections and byte counts, never requests.
import { createServer, connect, type AddressInfo, type Socket } from "node:net";

export type FaultMode =
  /** Bytes flow both ways untouched. */
  | { kind: "pass" }
  /** Every chunk, either way, arrives this much later (order kept). */
  | { kind: "delay"; ms: number }
  /** A black hole: new connections are accepted and what anyone sends is swallowed; nothing is answered. */
  | { kind: "drop" }
  /**
   * Requests go through; a connection is closed once this many bytes of a
   * server answer passed. A connection's first answer, the TLS handshake's,
   * always passes, so every request reaches the server.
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
  /** Answers the server began: server bytes after the client last sent. */
  answers: number;
  answering: boolean;
  /** Bytes of the current answer forwarded. */
  answered: number;
  /** When the last delayed chunk of each direction goes out, so order is kept. */
  due: { up: number; down: number };
}

const isBlackout = (mode: FaultMode) => mode.kind === "drop" || mode.kind === "half-open";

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

  const forward = (link: Link, direction: "up" | "down", chunk: Buffer) => {
    const to = direction === "up" ? link.server : link.client;
    if (!to || link.broken || isBlackout(current)) return swallow(link);
    if (direction === "up") link.answering = false;
    else if (!link.answering) {
      link.answering = true;
      link.answers++;
      link.answered = 0;
    }
    if (current.kind === "cut" && direction === "down" && link.answers > 1) {
      const room = current.afterBytes - link.answered;
      if (chunk.length >= room) {
        if (room > 0) to.write(chunk.subarray(0, room));
        counters.cut++;
        // Let what fits reach the client before the connection goes.
        to.end(() => end(link));
        link.broken = true;
        changed();
        return;
      }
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
      answers: 0,
      answering: false,
      answered: 0,
      due: { up: 0, down: 0 },
    };
    links.add(link);
    client.on("data", (chunk) => forward(link, "up", chunk));
    client.on("error", () => end(link));
    client.on("close", () => {
      links.delete(link);
      counters.open--;
      link.server?.destroy();
      changed();
    });
    // A black hole never reaches the server; a half-open link does, and stays silent.
    if (current.kind === "drop") return;
    const server = connect(target.port, target.host);
    link.server = server;
    server.on("data", (chunk) => forward(link, "down", chunk));
    server.on("error", () => end(link));
    server.on("close", () => {
      if (!link.broken) client.end();
    });
    changed();
  });

  await new Promise<void>((listening) => proxy.listen(0, "127.0.0.1", listening));

  return {
    port: (proxy.address() as AddressInfo).port,
    mode: () => current,
    set(mode) {
      current = mode;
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
      for (const link of links) end(link);
      await new Promise<void>((closed) => proxy.close(() => closed()));
    },
  };
}
