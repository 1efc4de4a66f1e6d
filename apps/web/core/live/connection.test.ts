import { afterEach, describe, expect, it, vi } from "vitest";
import { openLiveChannel, type Authorize, type LiveChannel } from "./channel";
import {
  FAKE_TIMERS,
  establish,
  pass,
  startScriptedServer,
  until,
  type ScriptedServer,
  type ServerScript,
} from "./testing/scripted";

let server: ScriptedServer | null = null;
let live: LiveChannel | null = null;

async function connect(script: ServerScript = {}) {
  const started = await startScriptedServer(script);
  server = started;
  vi.useFakeTimers(FAKE_TIMERS);
  const authorize = vi.fn<Authorize>(() => Promise.resolve({ auth: "app-key:signature" }));
  const onChange = vi.fn();
  live = openLiveChannel({ spaceId: 12, key: "app-key", onChange, origin: started.origin, authorize });
  return { server: started, live, authorize, onChange };
}

afterEach(async () => {
  live?.stop();
  live = null;
  vi.useRealTimers();
  await server?.stop();
  server = null;
});

describe("after the server closes an established connection", () => {
  it.each([
    [4000, 0],
    [4100, 1_000],
    [4199, 1_000],
    [4200, 0],
    [4299, 0],
    [1000, 1_000],
    [1002, 1_000],
    [1003, 1_000],
  ])("with code %i it connects again after %i ms", async (code, delay) => {
    const { server, live } = await connect();
    await until(() => live.state() === "connected", "the connection");
    server.sockets[0]!.close(code);
    // The clock stands still until the client has seen the close.
    await until(() => live.state() !== "connected" || server.sockets.length === 2, "the close");
    if (delay > 0) {
      await pass(delay - 1);
      expect(server.sockets).toHaveLength(1);
      await vi.advanceTimersByTimeAsync(1);
    }
    await until(() => server.sockets.length === 2, "the next connection");
  });

  it.each([4001, 4099, 4300, 4999])("with code %i it stops for good", async (code) => {
    const { server, live } = await connect();
    await until(() => live.state() === "connected", "the connection");
    server.sockets[0]!.close(code);
    await until(() => live.state() === "disconnected", "the refusal");
    await pass(120_000);
    expect(server.opened).toHaveLength(1);
  });

  it("asks for the channel again with the new socket id after 4200", async () => {
    const { server, authorize } = await connect();
    await until(() => authorize.mock.calls.length === 1, "the first authorization");
    server.sockets[0]!.close(4200);
    await until(() => authorize.mock.calls.length === 2, "the second authorization");
    expect(authorize.mock.calls.map(([, socketId]) => socketId)).toEqual(["1.1", "2.2"]);
  });

  it("counts as unavailable ten seconds after the connection was lost, and goes on trying", async () => {
    const { server, live } = await connect({ handshake: (index) => (index === 0 ? establish(0) : null) });
    await until(() => live.state() === "connected", "the connection");
    server.sockets[0]!.close(1000);
    await until(() => live.state() === "connecting", "the loss");
    await pass(9_900);
    expect(live.state()).toBe("connecting");
    await pass(100);
    expect(live.state()).toBe("unavailable");
    await pass(60_000);
    expect(server.opened.length).toBeGreaterThan(2);
  });
});

describe("a refusal instead of the handshake", () => {
  it.each([
    [4001, false],
    [4100, true],
  ])("with code %i is handled by its code", async (code, retries) => {
    const { server, live } = await connect({
      handshake: (index) => (index === 0 ? { event: "pusher:error", data: { code, message: "No" } } : establish(index)),
    });
    await until(() => server.sockets[0] !== undefined && !server.sockets[0].isOpen(), "the refused attempt to close");
    await pass(1_000);
    if (retries) await until(() => live.state() === "connected", "the next connection");
    else expect(live.state()).toBe("disconnected");
    expect(server.opened).toHaveLength(retries ? 2 : 1);
  });
});

describe("connection attempts", () => {
  it("abandons an attempt at its limit: 15 s, then 30 s, then 60 s and on", async () => {
    const { server } = await connect({ handshake: () => null });
    await until(() => server.sockets.length === 1, "the first attempt");
    const expectAttemptsAfter = async (ms: number, count: number) => {
      await pass(ms - 10);
      expect(server.opened).toHaveLength(count - 1);
      await vi.advanceTimersByTimeAsync(10);
      await until(() => server.sockets.length === count, `attempt ${count}`);
      expect(server.openCount()).toBe(1);
    };
    await expectAttemptsAfter(15_000, 2);
    await expectAttemptsAfter(30_000, 3);
    await expectAttemptsAfter(60_000, 4);
    await expectAttemptsAfter(60_000, 5);
  });

  it.each([
    ["without activity_timeout", establish(0, null)],
    ["that is not a handshake", { event: "changed", data: "{}" }],
  ])("does not accept a handshake %s and tries again when the attempt's limit ends", async (_, first) => {
    const { server, live } = await connect({ handshake: (index) => (index === 0 ? first : establish(index)) });
    await until(() => server.sockets.length === 1, "the first attempt");
    await pass(10_000);
    expect(live.state()).toBe("unavailable");
    await pass(4_900);
    expect(server.opened).toHaveLength(1);
    await pass(100);
    await until(() => live.state() === "connected", "the second attempt");
  });

  it("begins the next attempt at once when the network is back", async () => {
    const { server } = await connect({ handshake: () => null });
    await until(() => server.sockets.length === 1, "the first attempt");
    window.dispatchEvent(new Event("online"));
    await until(() => server.sockets.length === 2, "the next attempt");
  });

  it("leaves no socket behind when stopped before the connection is established", async () => {
    const { server, live } = await connect({ handshake: () => null });
    await until(() => server.sockets.length === 1, "the attempt");
    live.stop();
    await until(() => server.openCount() === 0, "the socket to close");
    await pass(120_000);
    expect(server.opened).toHaveLength(1);
  });
});

describe("keep-alive", () => {
  const pings = (server: ScriptedServer, index: number) =>
    server.sockets[index]!.received.filter((m) => m.event === "pusher:ping");

  it("pings after the server's activity time of silence and reconnects at once without an answer in 30 s", async () => {
    const { server, live } = await connect({ handshake: (index) => establish(index, 40) });
    await until(() => live.state() === "connected", "the connection");
    await pass(39_000);
    expect(pings(server, 0)).toEqual([]);
    await pass(1_000);
    await until(() => pings(server, 0).length === 1, "a ping", 1);
    expect(pings(server, 0)[0]).toEqual({ event: "pusher:ping", data: {} });
    await pass(29_900);
    expect(server.sockets).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(100);
    await until(() => server.sockets.length === 2, "the new connection");
  });

  it("waits 120 s at most, and any message restarts the silence", async () => {
    const { server, live, onChange } = await connect({ handshake: (index) => establish(index, 600) });
    await until(() => live.state() === "connected" && server.sockets[0]!.received.length > 0, "the subscription");
    await pass(100_000);
    server.sockets[0]!.send({ event: "changed", channel: "private-quil.12" });
    await until(() => onChange.mock.calls.length === 1, "the change report");
    await pass(100_000);
    expect(pings(server, 0)).toEqual([]);
    await pass(20_000);
    await until(() => pings(server, 0).length === 1, "a ping", 1);
    server.sockets[0]!.send({ event: "pusher:pong", data: "{}" });
    await pass(60_000);
    expect(server.sockets).toHaveLength(1);
  });

  it("keeps the server's activity time after a connection that died young", async () => {
    const { server, live } = await connect({ handshake: (index) => establish(index, 40) });
    await until(() => live.state() === "connected", "the connection");
    await pass(5_000);
    server.sockets[0]!.drop();
    await until(() => live.state() === "connecting", "the loss");
    await pass(1_000);
    await until(() => live.state() === "connected" && server.sockets.length === 2, "the next connection");
    await pass(39_000);
    expect(pings(server, 1)).toEqual([]);
    await pass(1_000);
    await until(() => pings(server, 1).length === 1, "a ping", 1);
  });

  it("answers the server's ping with a pong", async () => {
    const { server, live } = await connect();
    await until(() => live.state() === "connected", "the connection");
    server.sockets[0]!.send({ event: "pusher:ping", data: "{}" });
    await until(() => server.sockets[0]!.received.some((m) => m.event === "pusher:pong"), "a pong");
  });
});
