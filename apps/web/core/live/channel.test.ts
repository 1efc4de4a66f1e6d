import Pusher from "pusher-js/dist/web/pusher.js";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { openLiveChannel, type Authorize, type LiveChannel } from "./channel";
import { FAKE_TIMERS, startScriptedServer, until, type ScriptedServer, type ScriptedSocket } from "./testing/scripted";

// The library's runtime as it came, before any channel opened; only the tests
// look at it, to prove that nothing in it is replaced.
const runtime = (Pusher as unknown as { Runtime: Record<string, unknown> }).Runtime;
const pristine = new Map(Object.entries(runtime));

let server: ScriptedServer;
let live: LiveChannel | null = null;
const authorize = vi.fn<Authorize>();

function open(spaceId: number, onChange = () => undefined, origin = server.origin): LiveChannel {
  live = openLiveChannel({ spaceId, key: "app-key", onChange, origin, authorize });
  return live;
}

function subscribes(socket: ScriptedSocket) {
  return socket.received.filter((m) => m.event === "pusher:subscribe");
}

beforeEach(async () => {
  server = await startScriptedServer();
  vi.useFakeTimers(FAKE_TIMERS);
  authorize.mockReset();
  authorize.mockResolvedValue({ auth: "app-key:signature" });
});

afterEach(async () => {
  live?.stop();
  live = null;
  vi.useRealTimers();
  await server.stop();
});

describe("the connection address", () => {
  it("uses the origin's explicit port with TLS and asks for protocol 7", async () => {
    open(12);
    await until(() => server.sockets.length === 1, "a connection");
    const url = new URL(server.opened[0]!);
    expect(url.protocol).toBe("wss:");
    expect(url.host).toBe(server.origin.slice("https://".length));
    const path = new URL(server.sockets[0]!.path, "wss://x");
    expect(path.pathname).toBe("/app/app-key");
    expect(Object.fromEntries(path.searchParams)).toEqual({
      protocol: "7",
      client: "js",
      version: expect.any(String),
      flash: "false",
    });
  });

  it('writes ":443" into the address of an origin without a port', async () => {
    open(12, undefined, "https://live.invalid");
    await until(() => server.opened.length === 1, "an attempt");
    expect(server.opened[0]).toMatch(/^wss:\/\/live\.invalid:443\/app\/app-key\?protocol=7&/);
  });
});

describe("the subscription", () => {
  it.each([
    ["without channel data", { auth: "app-key:abc" }],
    ["with channel data", { auth: "app-key:abc", channel_data: '{"user_id":"3"}' }],
  ])("sends the channel answer %s unread in the subscribe message", async (_, answer) => {
    authorize.mockResolvedValue(answer);
    open(12);
    await until(() => server.sockets[0] !== undefined && subscribes(server.sockets[0]).length === 1, "a subscribe");
    expect(authorize).toHaveBeenCalledWith("private-quil.12", "1.1");
    expect(subscribes(server.sockets[0]!)[0]!.data).toEqual({ ...answer, channel: "private-quil.12" });
  });

  it("sends no subscribe when the authorization fails, and asks again on the next connection", async () => {
    authorize.mockRejectedValueOnce(new Error("You have no access to this workspace."));
    const channel = open(12);
    await until(() => authorize.mock.calls.length === 1, "an authorization");
    await until(() => channel.state() === "connected", "the connection");
    expect(subscribes(server.sockets[0]!)).toEqual([]);
    server.sockets[0]!.close(4200);
    await until(() => server.sockets[1] !== undefined && subscribes(server.sockets[1]).length === 1, "a subscribe");
    expect(authorize).toHaveBeenLastCalledWith("private-quil.12", "2.2");
  });

  it("drops an authorization that comes back after its connection was replaced", async () => {
    let late: (answer: unknown) => void = () => undefined;
    authorize.mockImplementationOnce(() => new Promise((resolve) => (late = resolve)));
    open(12);
    await until(() => authorize.mock.calls.length === 1, "an authorization");
    server.sockets[0]!.close(4200);
    await until(() => server.sockets[1] !== undefined && subscribes(server.sockets[1]).length === 1, "a subscribe");
    late({ auth: "app-key:for-the-old-socket" });
    await until(() => authorize.mock.calls.length === 2, "the second authorization");
    await vi.advanceTimersByTimeAsync(10);
    expect(subscribes(server.sockets[1]!).map((m) => (m.data as { auth: string }).auth)).toEqual(["app-key:signature"]);
  });
});

describe("change reports", () => {
  it('calls back once for each "changed" on the channel and for nothing else', async () => {
    const onChange = vi.fn();
    open(12, onChange);
    await until(() => server.sockets[0] !== undefined && subscribes(server.sockets[0]).length === 1, "a subscribe");
    const socket = server.sockets[0]!;
    const channel = "private-quil.12";
    socket.send({ event: "pusher_internal:subscription_succeeded", channel, data: "{}" });
    socket.send({ event: "changed", channel, data: '{"task":5}' });
    socket.send({ event: "changed", channel });
    socket.send({ event: "changed", channel, data: "not json" });
    socket.send({ event: "updated", channel, data: "{}" });
    socket.send({ event: "changed", channel: "private-quil.13", data: "{}" });
    socket.send({ event: "changed", data: "{}" });
    socket.send({ event: "pusher:error", data: { code: 4009, message: "No" } });
    socket.send({ event: "changed", channel, data: {} });
    socket.send({ event: "pusher:pong", data: "{}" });
    await until(() => socket.received.length > 0 && onChange.mock.calls.length >= 4, "the change reports");
    await vi.advanceTimersByTimeAsync(10);
    expect(onChange).toHaveBeenCalledTimes(4);
    expect(onChange.mock.calls.every((args) => args.length === 0)).toBe(true);
  });

  it("reports nothing after the stop", async () => {
    const onChange = vi.fn();
    const channel = open(12, onChange);
    await until(() => server.sockets[0] !== undefined && subscribes(server.sockets[0]).length === 1, "a subscribe");
    channel.stop();
    server.sockets[0]!.send({ event: "changed", channel: "private-quil.12" });
    await vi.advanceTimersByTimeAsync(10);
    expect(onChange).not.toHaveBeenCalled();
    expect(channel.state()).toBe("disconnected");
  });
});

describe("pusher-js itself", () => {
  it("is left as it came: its runtime is the same after a stop, and a client of its own still connects", async () => {
    const channel = open(12);
    await until(() => channel.state() === "connected", "the connection");
    channel.stop();
    expect(Object.entries(runtime).filter(([name, value]) => pristine.get(name) !== value)).toEqual([]);

    const port = Number(new URL(server.origin).port);
    const plain = new Pusher("app-key", { cluster: "", wsHost: "127.0.0.1", wsPort: port, wssPort: port, forceTLS: true, enabledTransports: ["ws"] });
    try {
      await until(() => plain.connection.state === "connected", "the plain client's connection");
      expect(server.sockets).toHaveLength(2);
    } finally {
      plain.disconnect();
    }
  });
});
