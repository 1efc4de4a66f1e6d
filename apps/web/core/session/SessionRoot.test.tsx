import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Task } from "../records";
import { sendAction } from "../transport";
import type { Subscribe } from "./types";
import { flush, renderSession, serviceError, snapshotOf, type Call } from "./testing";

vi.mock("../transport", async (original) => ({
  ...(await original<typeof import("../transport")>()),
  sendAction: vi.fn(),
}));

const send = vi.mocked(sendAction);
const TASK = (snapshotOf(7).tasks as Task[])[0]!;

/** Answers `state` with the asked workspace (7 for the default) and every save with `{}`. */
function workspaces(call: Call): unknown {
  if (call.action !== "state") return {};
  const space = (call.body as { space: number | null }).space;
  return snapshotOf(space ?? 7);
}

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
  send.mockReset();
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("opening the workspace", () => {
  it.each([
    ["7", 7],
    [null, null],
    ["seven", null],
    ["", null],
  ])('with "cq-space" %j asks for workspace %j', async (stored, expected) => {
    if (stored !== null) localStorage.setItem("cq-space", stored);
    const session = renderSession(send, workspaces);
    await flush();
    expect(session.states()).toEqual([expected]);
  });

  it('shows "Opening workspace…" until the first answer, then the workspace', async () => {
    const session = renderSession(send, () => "hold");
    await flush();
    expect(screen.getByText("Opening workspace…")).toBeTruthy();
    session.pending[0]!.resolve(snapshotOf(7));
    await flush();
    expect(screen.getByText("workspace 7")).toBeTruthy();
  });

  it('keeps "Opening workspace…" while the workspace screen\'s code is on its way, then shows the workspace', async () => {
    let arrive = () => {};
    const code = new Promise<void>((resolve) => (arrive = resolve));
    renderSession(send, workspaces, undefined, code);
    const holding = screen.getByRole("status");
    await flush();
    // The very screen that was there, not one drawn afresh in its place.
    expect(screen.getByRole("status")).toBe(holding);
    expect(holding.textContent).toBe("Opening workspace…");
    expect(screen.queryByText("workspace 7")).toBeNull();
    arrive();
    await flush();
    expect(screen.getByText("workspace 7")).toBeTruthy();
    expect(screen.queryByText("Opening workspace…")).toBeNull();
  });

  it('shows the failure with "Retry" when nothing is cached, and "Retry" loads the default', async () => {
    localStorage.setItem("cq-space", "4");
    let fail = true;
    const session = renderSession(send, (call) => (fail ? new Error("Failed to fetch") : workspaces(call)));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("Failed to fetch");
    fail = false;
    screen.getByRole("button", { name: "Retry" }).click();
    await flush();
    expect(session.states()).toEqual([4, null]);
    expect(screen.getByText("workspace 7")).toBeTruthy();
    expect(localStorage.getItem("cq-space")).toBeNull();
  });

  it("shows sign-in after a 401 and fetches nothing more, whatever the trigger", async () => {
    const session = renderSession(send, () => serviceError(401, "Please sign in."));
    await flush();
    expect(screen.getByRole("heading", { name: "Welcome back" })).toBeTruthy();
    session.visible.set(false);
    session.visible.set(true);
    session.online.set(false);
    session.online.set(true);
    await flush(60_000);
    expect(session.states()).toHaveLength(1);
  });
});

describe("fetching again", () => {
  it("fetches every 12 s, not while hidden, and at once when shown again", async () => {
    const session = renderSession(send, workspaces);
    await flush();
    await flush(12_000);
    expect(session.states()).toHaveLength(2);
    session.visible.set(false);
    await flush(36_000);
    expect(session.states()).toHaveLength(2);
    session.visible.set(true);
    await flush();
    expect(session.states()).toHaveLength(3);
  });

  it("holds a due fetch while the network is lost and sends it when it is back", async () => {
    const session = renderSession(send, workspaces);
    await flush();
    session.online.set(false);
    await flush(12_000);
    expect(session.states()).toHaveLength(1);
    session.online.set(true);
    await flush();
    expect(session.states()).toHaveLength(2);
  });

  it("keeps the workspace with offline set after a failed fetch, until one succeeds", async () => {
    let fail = false;
    const session = renderSession(send, (call) => (fail ? new Error("Failed to fetch") : workspaces(call)));
    await flush();
    fail = true;
    await flush(12_000);
    expect(screen.getByText("workspace 7")).toBeTruthy();
    expect(screen.getByText("offline")).toBeTruthy();
    fail = false;
    await flush(12_000);
    expect(screen.queryByText("offline")).toBeNull();
    expect(session.states()).toHaveLength(3);
  });

  it("counts a fetch unanswered for 20 s as failed, calls it off and tries again on the next tick", async () => {
    let hold = false;
    const session = renderSession(send, (call) => (hold ? "hold" : workspaces(call)));
    await flush();
    hold = true;
    await flush(12_000);
    await flush(19_900);
    expect(screen.queryByText("offline")).toBeNull();
    await flush(100);
    expect(screen.getByText("workspace 7")).toBeTruthy();
    expect(screen.getByText("offline")).toBeTruthy();
    expect(session.pending[0]!.signal?.aborted).toBe(true);
    hold = false;
    await flush(12_000);
    expect(screen.queryByText("offline")).toBeNull();
  });

  it("shows the time limit's message when the first fetch never answers", async () => {
    renderSession(send, () => "hold");
    await flush(20_000);
    expect(screen.getByRole("alert").textContent).toBe("The server did not answer in time. Please try again.");
  });

  it('replaces a cached workspace with the message and "Retry" on a 403', async () => {
    let refuse = false;
    renderSession(send, (call) => (refuse ? serviceError(403, "You no longer have access to this workspace.") : workspaces(call)));
    await flush();
    refuse = true;
    await flush(12_000);
    expect(screen.queryByLabelText("workspace")).toBeNull();
    expect(screen.getByRole("alert").textContent).toBe("You no longer have access to this workspace.");
    expect(screen.getByRole("button", { name: "Retry" })).toBeTruthy();
  });

  it("abandons a running fetch when the live channel reports a change", async () => {
    let onChange: () => void = () => undefined;
    const subscribe = vi.fn((_space: number, _key: string, callback: () => void) => {
      onChange = callback;
      return () => undefined;
    });
    let hold = false;
    const session = renderSession(
      send,
      () => (hold ? "hold" : snapshotOf(7, { realtime: "app-key", projects: [] })),
      subscribe,
    );
    await flush();
    expect(subscribe).toHaveBeenCalledWith(7, "app-key", expect.any(Function));
    hold = true;
    await flush(12_000);
    onChange();
    await flush();
    expect(session.pending).toHaveLength(2);
    // Called off, not left running beside the new one.
    expect(session.pending.map((call) => call.signal?.aborted)).toEqual([true, false]);
    // The abandoned answer arrives last and must not replace the newer one.
    session.pending[1]!.resolve(snapshotOf(7, { realtime: "app-key", tasks: [] }));
    session.pending[0]!.resolve(snapshotOf(7, { realtime: "app-key" }));
    await flush();
    expect(screen.getByText("workspace 7")).toBeTruthy();
    expect(session.states()).toHaveLength(3);
  });
});

describe("the live channel", () => {
  const live = (call: Call) => (call.action === "state" ? snapshotOf(7, { realtime: "app-key" }) : {});

  it("ends a subscription that completes only after the data went away", async () => {
    const stop = vi.fn();
    let complete: (end: () => void) => void = () => undefined;
    const subscribe = vi.fn(() => new Promise<() => void>((resolve) => (complete = resolve)));
    const session = renderSession(send, live, subscribe);
    await flush();
    expect(subscribe).toHaveBeenCalledOnce();
    await session.save()("logout");
    await flush();
    complete(stop);
    await flush();
    expect(stop).toHaveBeenCalledOnce();
  });

  it("keeps polling when the channel cannot start", async () => {
    const subscribe = vi.fn(() => Promise.reject(new Error("no live module")));
    const session = renderSession(send, live, subscribe);
    await flush(12_000);
    expect(session.states()).toHaveLength(2);
    expect(screen.getByText("workspace 7")).toBeTruthy();
  });

  it("subscribes afresh for another workspace", async () => {
    const stops: Array<ReturnType<typeof vi.fn>> = [];
    const subscribe = vi.fn<Subscribe>(() => {
      const stop = vi.fn();
      stops.push(stop);
      return stop;
    });
    const session = renderSession(
      send,
      (call) => (call.action === "state" ? snapshotOf((call.body as { space: number | null }).space ?? 7, { realtime: "app-key" }) : {}),
      subscribe,
    );
    await flush();
    await session.save()("state", { space: 9 });
    await flush();
    expect(subscribe.mock.calls.map(([space]) => space)).toEqual([7, 9]);
    expect(stops[0]).toHaveBeenCalledOnce();
    expect(stops[1]).not.toHaveBeenCalled();
  });
});

describe("save", () => {
  // A save names the workspace it answers for; with 7 stored, 7 is the open one.
  beforeEach(() => localStorage.setItem("cq-space", "7"));

  it("switches to the workspace a snapshot answer names, and fetches it once more", async () => {
    const session = renderSession(send, (call) => (call.action === "task" ? snapshotOf(9) : workspaces(call)));
    await flush();
    await session.save()("task", TASK);
    await flush();
    expect(localStorage.getItem("cq-space")).toBe("9");
    expect(screen.getByText("built for 9")).toBeTruthy();
    expect(session.mounts()).toBe(2);
    expect(session.states()).toEqual([7, 9]);
  });

  it("installs a snapshot of the open workspace without a further fetch", async () => {
    const session = renderSession(send, (call) =>
      call.action === "task" ? snapshotOf(7, { space: { id: 7, name: "Renamed", role: "owner" } }) : workspaces(call),
    );
    await flush();
    await session.save()("task", TASK);
    await flush();
    expect(session.states()).toHaveLength(1);
    expect(session.mounts()).toBe(1);
  });

  it("refuses a second save while one runs, without sending it", async () => {
    const session = renderSession(send, (call) => (call.action === "task" ? "hold" : workspaces(call)));
    await flush();
    const first = session.save()("task", TASK);
    await expect(session.save()("comment", { body: "x", task: 11 })).rejects.toThrow("Another update is being saved.");
    expect(session.calls.filter((call) => call.action !== "state")).toHaveLength(1);
    session.pending[0]!.resolve(snapshotOf(7));
    await first;
  });

  it("sends no periodic fetch while it runs; the period restarts when it ends", async () => {
    const session = renderSession(send, (call) => (call.action === "task" ? "hold" : workspaces(call)));
    await flush();
    const running = session.save()("task", TASK);
    await flush();
    expect(screen.getByText("busy")).toBeTruthy();
    await flush(40_000);
    expect(session.states()).toHaveLength(1);
    await act(async () => {
      session.pending[0]!.resolve(snapshotOf(7));
      await running;
    });
    await flush(11_900);
    expect(session.states()).toHaveLength(1);
    await flush(100);
    expect(session.states()).toHaveLength(2);
  });

  it.each([
    ["was in flight when it started", false],
    ["started while it ran", true],
  ])("discards the answer of a fetch that %s", async (_case, duringSave) => {
    let holdState = false;
    let holdSave = duringSave;
    const named = (name: string) => snapshotOf(7, { space: { id: 7, name, role: "owner" } });
    const session = renderSession(send, (call) => {
      if (call.action === "state") return holdState ? "hold" : workspaces(call);
      return holdSave ? "hold" : named("Saved");
    });
    await flush();
    holdState = true;
    if (!duringSave) await flush(12_000);
    const saving = session.save()("task", TASK);
    if (duringSave) {
      // Showing the page fetches at once, even while a save runs.
      session.visible.set(false);
      session.visible.set(true);
      await flush();
      holdSave = false;
      session.pending.find((call) => call.action === "task")!.resolve(named("Saved"));
    }
    await act(() => saving);
    const abandoned = session.pending.find((call) => call.action === "state")!;
    expect(abandoned.signal?.aborted).toBe(true);
    abandoned.resolve(named("Old"));
    await flush();
    expect(screen.getByText("named Saved")).toBeTruthy();
  });

  it.each([
    ["a JSON body without space", "comment", { body: "x", task: 11 }, { body: "x", task: 11, space: 7 }],
    ["a JSON body whose space is null", "state", { space: null }, { space: 7 }],
    ["a JSON body naming another space", "state", { space: 4 }, { space: 4 }],
  ] as const)("adds the open workspace to %s", async (_case, action, body, sent) => {
    const session = renderSession(send, (call) => (call.action === "comment" ? {} : workspaces(call)));
    await flush();
    await session.save()(action, body);
    expect(session.calls.filter((call) => call.action === action).at(-1)).toMatchObject({ action, body: sent });
  });

  it("overwrites space in a multipart form", async () => {
    const session = renderSession(send, workspaces);
    await flush();
    const form = new FormData();
    form.set("task", "11");
    form.set("space", "3");
    await session.save()("upload-attachment", form);
    const sent = session.calls.at(-1)!.body as FormData;
    expect([...sent.entries()]).toEqual([
      ["task", "11"],
      ["space", "7"],
    ]);
  });

  it("signs out: no stored workspace, the sign-in screen, and no more fetches", async () => {
    localStorage.setItem("orbilo.git.pending", "{}");
    const session = renderSession(send, workspaces);
    await flush();
    await session.save()("logout");
    await flush(60_000);
    expect(localStorage.getItem("cq-space")).toBeNull();
    expect(localStorage.getItem("orbilo.git.pending")).toBeNull();
    expect(screen.getByRole("heading", { name: "Welcome back" })).toBeTruthy();
    expect(session.states()).toEqual([7]);

    // Signing in again loads the server's default workspace.
    fireEvent.change(screen.getByLabelText("Email"), { target: { value: "ada@example.com" } });
    fireEvent.change(screen.getByLabelText("Password"), { target: { value: "secret" } });
    fireEvent.submit(screen.getByRole("button", { name: "Sign in" }));
    await flush();
    expect(session.calls.at(-2)?.action).toBe("login");
    expect(session.states()).toEqual([7, null]);
    expect(screen.getByText("workspace 7")).toBeTruthy();
  });

  it("shows sign-in when it fails with 401, and passes the failure on", async () => {
    const session = renderSession(send, (call) => (call.action === "task" ? serviceError(401, "Please sign in.") : workspaces(call)));
    await flush();
    await expect(session.save()("task", TASK)).rejects.toThrow("Please sign in.");
    await flush();
    expect(screen.getByRole("heading", { name: "Welcome back" })).toBeTruthy();
  });
});
