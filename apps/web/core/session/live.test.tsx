import { cleanup, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { openLiveChannel } from "../live/channel";
import { FAKE_TIMERS, startScriptedServer, until, type ScriptedServer } from "../live/testing/scripted";
import { sendAction } from "../transport";
import { flush, renderSession, snapshotOf, type Call } from "./testing";
import type { Subscribe } from "./types";

vi.mock("../transport", async (original) => ({
  ...(await original<typeof import("../transport")>()),
  sendAction: vi.fn(),
}));

const send = vi.mocked(sendAction);

beforeEach(() => {
  localStorage.clear();
  send.mockReset();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("the controller's subscription", () => {
  beforeEach(() => vi.useFakeTimers());

  /** A subscribe that records its calls; each stop is counted under its workspace and key. */
  function recorder() {
    const started: string[] = [];
    const stopped: string[] = [];
    const subscribe = vi.fn<Subscribe>((space, key) => {
      started.push(`${space}/${key}`);
      return () => stopped.push(`${space}/${key}`);
    });
    return { subscribe, started, stopped };
  }

  it("follows the snapshot's key and workspace, and opens nothing without a key", async () => {
    const live = recorder();
    const answers = [
      snapshotOf(7, { realtime: "k1" }),
      snapshotOf(7, { realtime: "k1" }),
      snapshotOf(7, { realtime: "k2" }),
      snapshotOf(7, { realtime: "" }),
      snapshotOf(7, { realtime: "k2" }),
    ];
    renderSession(send, () => answers.shift() ?? snapshotOf(7, { realtime: "k2" }), live.subscribe);
    await flush();
    expect(live.started).toEqual(["7/k1"]);
    await flush(12_000);
    expect(live.started).toEqual(["7/k1"]);
    await flush(12_000);
    expect(live).toMatchObject({ started: ["7/k1", "7/k2"], stopped: ["7/k1"] });
    await flush(12_000);
    expect(live).toMatchObject({ started: ["7/k1", "7/k2"], stopped: ["7/k1", "7/k2"] });
    await flush(12_000);
    expect(live.started).toEqual(["7/k1", "7/k2", "7/k2"]);
  });

  it("moves to the workspace a save switches to, and ends when the session is reset", async () => {
    const live = recorder();
    const session = renderSession(
      send,
      (call: Call) => {
        if (call.action === "state") {
          const space = (call.body as { space: number | null }).space ?? 7;
          return snapshotOf(space, { realtime: "key" });
        }
        return {};
      },
      live.subscribe,
    );
    await flush();
    await session.save()("state", { space: 9 });
    await flush();
    expect(live).toMatchObject({ started: ["7/key", "9/key"], stopped: ["7/key"] });
    screen.getByText("workspace 9");
    await session.save()("logout", {});
    await flush();
    expect(live.stopped).toEqual(["7/key", "9/key"]);
  });

  it("ends a subscription that completes after it was no longer wanted", async () => {
    const stop = vi.fn();
    let complete: (stop: () => void) => void = () => undefined;
    const subscribe = vi.fn<Subscribe>(() => new Promise((resolve) => (complete = resolve)));
    const answers = [snapshotOf(7, { realtime: "k1" }), snapshotOf(7, { realtime: null })];
    renderSession(send, () => answers.shift() ?? snapshotOf(7), subscribe);
    await flush();
    await flush(12_000);
    complete(stop);
    await flush();
    expect(stop).toHaveBeenCalledTimes(1);
  });

  it("keeps the workspace and its polling when the live channel cannot start", async () => {
    const subscribe = vi.fn<Subscribe>(() => Promise.reject(new Error("Failed to load the live module")));
    const session = renderSession(send, () => snapshotOf(7, { realtime: "key" }), subscribe);
    await flush();
    await flush(12_000);
    expect(screen.getByText("workspace 7")).toBeTruthy();
    expect(session.states()).toHaveLength(2);
  });
});

describe("a change reported over the live channel", () => {
  let server: ScriptedServer;

  beforeEach(async () => {
    server = await startScriptedServer();
    vi.useFakeTimers(FAKE_TIMERS);
  });

  afterEach(async () => {
    vi.useRealTimers();
    await server.stop();
  });

  it.each([
    ["with data", '{"task":11}'],
    ["without data", undefined],
  ])("%s fetches the snapshot exactly once", async (_, data) => {
    const subscribe: Subscribe = (spaceId, key, onChange) => openLiveChannel({ spaceId, key, onChange, origin: server.origin }).stop;
    const session = renderSession(
      send,
      (call) => (call.action === "channel" ? { auth: "key:signature" } : snapshotOf(7, { realtime: "key" })),
      subscribe,
    );
    await until(() => server.sockets[0]?.received.some((m) => m.event === "pusher:subscribe") ?? false, "the subscription");
    expect(session.calls.find((call) => call.action === "channel")?.body).toEqual({
      channel_name: "private-quil.7",
      socket_id: "1.1",
    });
    server.sockets[0]!.send({ event: "changed", channel: "private-quil.7", ...(data === undefined ? {} : { data }) });
    await until(() => session.states().length === 2, "the fetch");
    await flush(1_000);
    expect(session.states()).toHaveLength(2);
    cleanup();
    await until(() => server.openCount() === 0, "the stop");
  });
});
