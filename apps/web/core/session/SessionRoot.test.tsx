import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { sendAction } from "../transport";
import { flush, renderSession, serviceError, snapshotOf, type Call } from "./testing";

vi.mock("../transport", async (original) => ({
  ...(await original<typeof import("../transport")>()),
  sendAction: vi.fn(),
}));

const send = vi.mocked(sendAction);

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
    // The abandoned answer arrives last and must not replace the newer one.
    session.pending[1]!.resolve(snapshotOf(7, { realtime: "app-key", tasks: [] }));
    session.pending[0]!.resolve(snapshotOf(7, { realtime: "app-key" }));
    await flush();
    expect(screen.getByText("workspace 7")).toBeTruthy();
    expect(session.states()).toHaveLength(3);
  });
});

describe("save", () => {
  // A save names the workspace it answers for; with 7 stored, 7 is the open one.
  beforeEach(() => localStorage.setItem("cq-space", "7"));

  it("switches to the workspace a snapshot answer names, and fetches it once more", async () => {
    const session = renderSession(send, (call) => (call.action === "task" ? snapshotOf(9) : workspaces(call)));
    await flush();
    await session.save()("task", { id: 1 });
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
    await session.save()("task", { id: 1 });
    await flush();
    expect(session.states()).toHaveLength(1);
    expect(session.mounts()).toBe(1);
  });

  it("refuses a second save while one runs, without sending it", async () => {
    const session = renderSession(send, (call) => (call.action === "task" ? "hold" : workspaces(call)));
    await flush();
    const first = session.save()("task", { id: 1 });
    await expect(session.save()("comment", { body: "x" })).rejects.toThrow("Another update is being saved.");
    expect(session.calls.filter((call) => call.action !== "state")).toHaveLength(1);
    session.pending[0]!.resolve({});
    await first;
  });

  it("sends no periodic fetch while it runs; the period restarts when it ends", async () => {
    const session = renderSession(send, (call) => (call.action === "task" ? "hold" : workspaces(call)));
    await flush();
    const running = session.save()("task", { id: 1 });
    await flush();
    expect(screen.getByText("busy")).toBeTruthy();
    await flush(40_000);
    expect(session.states()).toHaveLength(1);
    await act(async () => {
      session.pending[0]!.resolve({});
      await running;
    });
    await flush(11_900);
    expect(session.states()).toHaveLength(1);
    await flush(100);
    expect(session.states()).toHaveLength(2);
  });

  it("discards a fetch that was in flight when it started", async () => {
    let holdState = false;
    const session = renderSession(send, (call) => {
      if (call.action === "state") return holdState ? "hold" : workspaces(call);
      return snapshotOf(7, { space: { id: 7, name: "Saved", role: "owner" } });
    });
    await flush();
    holdState = true;
    await flush(12_000);
    await session.save()("task", { id: 1 });
    session.pending[0]!.resolve(snapshotOf(7, { space: { id: 7, name: "Old", role: "owner" } }));
    await flush();
    expect(send).toHaveBeenCalledTimes(3);
    expect(screen.getByText("workspace 7")).toBeTruthy();
  });

  it.each([
    ["a JSON body without space", { name: "x" }, { name: "x", space: 7 }],
    ["a JSON body whose space is null", { space: null }, { space: 7 }],
    ["a JSON body naming another space", { space: 4 }, { space: 4 }],
  ])("adds the open workspace to %s", async (_case, body, sent) => {
    const session = renderSession(send, workspaces);
    await flush();
    await session.save()("space", body);
    expect(session.calls.at(-1)).toEqual({ action: "space", body: sent });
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
    await expect(session.save()("task", { id: 1 })).rejects.toThrow("Please sign in.");
    await flush();
    expect(screen.getByRole("heading", { name: "Welcome back" })).toBeTruthy();
  });
});
