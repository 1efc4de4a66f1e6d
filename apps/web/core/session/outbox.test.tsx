import { act, cleanup, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { memoryStore } from "../offline";
import type { Task } from "../records";
import { NO_ANSWER_TEXT, NoAnswerError, sendAction } from "../transport";
import { REFRESH_PERIOD_MS } from "./cache";
import { isQueued } from "./queued";
import { flush, memoryKeeper, renderSession, serviceError, snapshotOf, type Call } from "./testing";

vi.mock("../transport", async (original) => ({
  ...(await original<typeof import("../transport")>()),
  sendAction: vi.fn(),
}));

const send = vi.mocked(sendAction);
const TASK = (snapshotOf(7).tasks as Task[])[0]!;
const noServer = () => new NoAnswerError(NO_ANSWER_TEXT, new TypeError("Load failed"));

/** A server that can be switched off: then nothing answers. Saves of tasks answer with the workspace holding them. */
function switchable() {
  const server = { up: true, tasks: [TASK] as Task[] };
  const answer = (call: Call): unknown => {
    if (!server.up) return noServer();
    if (call.action === "task") {
      const task = call.body as Task;
      const id = task.id === 0 ? 50 + server.tasks.length : task.id;
      const saved = { ...task, id, version: task.version + 1 };
      server.tasks = [...server.tasks.filter((t) => t.id !== id), saved];
      return snapshotOf(7, { tasks: server.tasks, savedTaskId: id });
    }
    if (call.action === "state") return snapshotOf(7, { tasks: server.tasks });
    return {};
  };
  return { server, answer };
}

const shownTasks = () => within(screen.getByRole("list", { name: "tasks" })).getAllByRole("listitem").map((item) => item.textContent);

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  send.mockReset();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("task work that finds no server", () => {
  it("is kept, shown at once and marked, and sent once under its own id when the server answers again", async () => {
    const { server, answer } = switchable();
    const session = renderSession(send, answer, undefined, undefined, memoryKeeper(true));
    await flush();
    server.up = false;
    let result: unknown;
    await act(async () => {
      result = await session.save()("task", { ...TASK, title: "Renamed on the train" });
    });
    expect(isQueued(result)).toBe(true);
    expect(shownTasks()).toEqual(["Renamed on the train (waiting)"]);
    expect(screen.getByText("offline")).toBeTruthy();
    expect(screen.getByText("waiting 1")).toBeTruthy();
    const tried = session.calls.filter((c) => c.action === "task");
    expect(tried).toHaveLength(1);

    server.up = true;
    await flush(REFRESH_PERIOD_MS);
    await flush();
    const sent = session.calls.filter((c) => c.action === "task");
    expect(sent).toHaveLength(2);
    expect(sent[1]?.requestId).toBe(tried[0]?.requestId);
    expect(sent[1]?.body).toMatchObject({ title: "Renamed on the train", space: 7 });
    expect(shownTasks()).toEqual(["Renamed on the train"]);
    expect(screen.queryByText("offline")).toBeNull();
    expect(screen.queryByText(/waiting/)).toBeNull();
  });

  it("keeps later work in order behind it without trying the server meanwhile, and sends it in that order", async () => {
    const { server, answer } = switchable();
    const session = renderSession(send, answer, undefined, undefined, memoryKeeper(true));
    await flush();
    server.up = false;
    await act(async () => {
      await session.save()("task", { ...TASK, id: 0, version: 0, title: "New on the plane" });
      const made = session.calls.filter((c) => c.action === "task").length;
      await session.save()("comment", { task: -1, body: "First thought" });
      await session.save()("task", { ...TASK, status: "Done" });
      // No server answered: the later work waited without a try of its own.
      expect(session.calls.filter((c) => c.action !== "state")).toHaveLength(made);
    });
    expect(screen.getByText("waiting 3")).toBeTruthy();
    expect(shownTasks()).toEqual(["Hero image (waiting)", "New on the plane (waiting)"]);

    server.up = true;
    await flush(REFRESH_PERIOD_MS);
    await flush();
    const sent = session.calls.filter((c) => c.action !== "state").slice(1);
    expect(sent.map((c) => [c.action, (c.body as { task?: number; id?: number }).task ?? (c.body as Task).id])).toEqual([
      ["task", 0],
      ["comment", 51],
      ["task", 11],
    ]);
    expect(new Set(sent.map((c) => c.requestId)).size).toBe(3);
    expect(screen.queryByText(/waiting/)).toBeNull();
  });

  it("that the server refuses stays with its message; other work still goes", async () => {
    const { answer } = switchable();
    const store = memoryStore(true);
    renderSession(
      send,
      (call) => (call.action === "comment" && (call.body as { task: number }).task === 11 ? serviceError(422, "Comments are closed.") : answer(call)),
      undefined,
      undefined,
      memoryKeeper(true, "s", store),
    );
    await flush();
    await store.add({ account: "https://api.test 1", space: 7, requestId: "r1", createdAt: 0, change: { kind: "comment", task: 11, body: "Hi" }, state: { kind: "waiting" } });
    // The next refresh (a little after its period) finds the server and sends what waits.
    await flush(REFRESH_PERIOD_MS + 100);
    await flush();
    const [entry] = await store.entries("https://api.test 1");
    expect(entry?.state).toEqual({ kind: "refused", message: "Comments are closed." });
    expect(shownTasks()).toEqual(["Hero image (stopped)"]);
  });

  it("done again from its Edit and sent, takes its place and gives a new task's later work the server's id", async () => {
    const { answer } = switchable();
    const store = memoryStore(true);
    const account = "https://api.test 1";
    const made = { account, space: 7, createdAt: 0, state: { kind: "waiting" } as const };
    const create = await store.add({ ...made, requestId: "r1", change: { kind: "task", task: { ...TASK, id: 0, version: 0, title: "Refused" }, base: null }, state: { kind: "refused", message: "No" } });
    await store.add({ ...made, requestId: "r2", change: { kind: "comment", task: -create.seq, body: "About it" } });
    const session = renderSession(send, answer, undefined, undefined, memoryKeeper(true, "s", store));
    await flush();
    await act(async () => {
      await session.save()("task", { ...TASK, id: 0, version: 0, title: "Fixed" }, { replaces: create.seq });
    });
    await flush();
    const comment = session.calls.find((c) => c.action === "comment");
    expect(comment?.body).toMatchObject({ task: 51, body: "About it" });
    expect(await store.entries(account)).toEqual([]);
  });

  it("is sent only for the account that made it", async () => {
    const { answer } = switchable();
    const store = memoryStore(true);
    const other = "https://api.test 2";
    await store.add({ account: other, space: 7, requestId: "r1", createdAt: 0, change: { kind: "comment", task: 11, body: "Theirs" }, state: { kind: "waiting" } });
    const session = renderSession(send, answer, undefined, undefined, memoryKeeper(true, "s", store));
    await flush();
    await flush(REFRESH_PERIOD_MS + 100);
    await flush();
    expect(session.calls.map((c) => c.action)).toEqual(["state", "state"]);
    expect(screen.queryByText(/waiting/)).toBeNull();
    expect(await store.entries(other)).toHaveLength(1);
  });

  it.each([
    ["other work", "invite", { role: "member" }, true],
    ["task work in a window that keeps nothing on disk", "task", { ...TASK, title: "Lost?" }, false],
  ])("fails as before when it is %s, with plain words", async (_, action, body, durable) => {
    const { server, answer } = switchable();
    const session = renderSession(send, answer, undefined, undefined, memoryKeeper(durable));
    await flush();
    server.up = false;
    let failure: unknown;
    await act(async () => {
      failure = await session.save()(action as "task", body as Task).catch((e: unknown) => e);
    });
    expect((failure as Error).message).toBe(NO_ANSWER_TEXT);
    expect(screen.queryByText(/waiting/)).toBeNull();
    expect(screen.getByText("offline")).toBeTruthy();
  });
});

describe("the kept workspace", () => {
  // The workspace is kept once the page is idle: after two frames close together here.
  const TWO_FRAMES = 40;

  it("opens, offline, when a start finds no server, for the session that kept it only", async () => {
    const store = memoryStore(true);
    const first = renderSession(send, () => snapshotOf(7, { tasks: [{ ...TASK, title: "Kept for later" }] }), undefined, undefined, memoryKeeper(true, "mine", store));
    await flush();
    await flush(TWO_FRAMES);
    expect(first.states()).toEqual([null]);
    cleanup();

    for (const [tag, shows] of [["theirs", false], ["mine", true]] as const) {
      renderSession(send, () => noServer(), undefined, undefined, memoryKeeper(true, tag, store));
      await flush();
      await flush();
      if (shows) {
        expect(shownTasks()).toEqual(["Kept for later"]);
        expect(screen.getByText("offline")).toBeTruthy();
      } else {
        expect(screen.getByRole("alert").textContent).toBe(NO_ANSWER_TEXT);
        expect(screen.getByRole("button", { name: "Retry" })).toBeTruthy();
      }
      cleanup();
    }
  });

  it("is forgotten at a session reset", async () => {
    const store = memoryStore(true);
    renderSession(send, () => snapshotOf(7), undefined, undefined, memoryKeeper(true, "mine", store));
    await flush();
    await flush(TWO_FRAMES);
    expect(await store.keptWorkspace("mine")).toBeDefined();
    cleanup();
    renderSession(send, () => noServer(), undefined, undefined, memoryKeeper(true, "other", store));
    await flush();
    await act(async () => screen.getByRole("button", { name: "Retry" }).click());
    await flush();
    expect(await store.keptWorkspace("mine")).toBeUndefined();
  });
});
