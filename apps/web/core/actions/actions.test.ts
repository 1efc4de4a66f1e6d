import { afterEach, beforeEach, describe, expect, expectTypeOf, it, vi } from "vitest";
import { SnapshotError, taskTemplate, type Task } from "../records";
import { snapshotJson } from "../records/fixture";
import { fakeHost, json } from "../transport/fakeServer";
import {
  ACTIONS,
  type DirectAction,
  type Save,
  type SaveAction,
  attachmentForm,
  prepareSaveBody,
  readAnswer,
  repositoriesRequest,
  sendDirect,
  sendSave,
} from "./index";

interface Request {
  action: string;
  body: unknown;
}

let requests: Request[];
let answer: unknown;

beforeEach(() => {
  requests = [];
  answer = {};
  fakeHost("r1");
  vi.stubGlobal(
    "fetch",
    vi.fn(async (url: string, init: RequestInit) => {
      const action = url.slice(url.lastIndexOf("/") + 1);
      if (action === "refresh") return json(200, { access: "a1", refresh: "r1" });
      requests.push({ action, body: typeof init.body === "string" ? JSON.parse(init.body) : init.body });
      return json(200, answer);
    }),
  );
});

afterEach(() => {
  vi.unstubAllGlobals();
});

function lastBody(): unknown {
  return requests.at(-1)?.body;
}

describe("the catalogue", () => {
  it("names every action the client sends", () => {
    expect(Object.keys(ACTIONS).sort()).toEqual(
      [
        "login", "refresh", "logout", "security", "devices", "state", "space", "join", "delete-space",
        "leave-space", "invite", "invite-project", "remove", "project", "delete-project", "task", "delete",
        "comment", "upload-attachment", "download-attachment", "delete-attachment", "github-repositories",
        "link-github", "connect", "retry", "save-avatar", "upload-avatar", "reset-avatar", "channel",
      ].sort(),
    );
  });

  it("types each action as save or direct", () => {
    expectTypeOf<"state">().toExtend<SaveAction & DirectAction>();
    expectTypeOf<"task" | "logout" | "upload-avatar">().toExtend<SaveAction>();
    expectTypeOf<"login" | "refresh" | "channel" | "github-repositories">().toExtend<DirectAction>();
    expectTypeOf<"login">().not.toExtend<SaveAction>();
    expectTypeOf<"task">().not.toExtend<DirectAction>();
  });

  it("asks for a body only where the request has required fields", () => {
    const save = vi.fn() as unknown as Save;
    expectTypeOf(save).toBeCallableWith("reset-avatar");
    expectTypeOf(save).toBeCallableWith("logout", { all: true });
    expectTypeOf(save).toBeCallableWith("remove", { person: 3 });
    // @ts-expect-error a comment needs its body
    void (() => save("comment"));
    // @ts-expect-error a sign-in cannot be saved
    void (() => save("login", { refresh: "x" }));
  });
});

describe("prepareSaveBody", () => {
  it.each<[string, Record<string, unknown>, Record<string, unknown>]>([
    ["adds the open workspace", { name: "Ops" }, { name: "Ops", space: 7 }],
    ["replaces a null workspace", { space: null }, { space: 7 }],
    ["keeps a workspace the body names", { space: 9, current: 7, name: "Old" }, { space: 9, current: 7, name: "Old" }],
  ])("%s", (_, body, expected) => {
    expect(prepareSaveBody(body, 7)).toEqual(expected);
  });

  it("sets a form's workspace to the open one, whatever it held", () => {
    const form = new FormData();
    form.set("space", "99");
    form.set("file", new File(["x"], "notes.txt"));
    const prepared = prepareSaveBody(form, 7) as FormData;
    expect(prepared.getAll("space")).toEqual(["7"]);
    expect((prepared.get("file") as File).name).toBe("notes.txt");
    expect(form.get("space")).toBe("99");
  });
});

describe("readAnswer", () => {
  it("decodes any save answer that carries tasks", () => {
    const snapshot = readAnswer("comment", snapshotJson(), "save") as { multipleAssignees?: boolean };
    expect(snapshot.multipleAssignees).toBe(false);
  });

  it.each<[string, () => unknown]>([
    ["a malformed snapshot", () => readAnswer("join", { ...snapshotJson(), me: null }, "save")],
    ["a workspace answer without tasks", () => readAnswer("state", { ok: true }, "direct")],
    ["a saved task without a snapshot", () => readAnswer("task", {}, "save")],
  ])("refuses %s", (_, read) => {
    expect(read).toThrow(SnapshotError);
  });

  it("passes other answers on as they came", () => {
    const devices = { devices: [{ id: 1, name: "Orbilo native", updated_at: "2026-01-01 10:00:00" }] };
    expect(readAnswer("devices", devices, "direct")).toBe(devices);
  });
});

describe("direct actions", () => {
  it.each<[string, () => Promise<unknown>, unknown]>([
    ["devices lists with an empty object", () => sendDirect("devices"), {}],
    ["devices revokes with only the id", () => sendDirect("devices", { id: 4 }), { id: 4 }],
    ["the snapshot fetch keeps a null workspace", () => sendDirect("state", { space: null }), { space: null }],
    ["accounts are listed without an installation", () => sendDirect("github-repositories", repositoriesRequest(7, 1)), { space: 7, page: 1 }],
    ["an account id of 0 lists accounts", () => sendDirect("github-repositories", repositoriesRequest(7, 1, 0)), { space: 7, page: 1 }],
    ["repositories are listed for an account", () => sendDirect("github-repositories", repositoriesRequest(7, 2, 12)), { space: 7, installation: 12, page: 2 }],
  ])("%s", async (_, send, body) => {
    // The fetch must be answered with a snapshot; the others do not read it.
    answer = snapshotJson();
    await send();
    expect(lastBody()).toEqual(body);
  });

  it("never adds a workspace to a sign-in", async () => {
    answer = { access: "a2", refresh: "r2" };
    await sendDirect("login", { email: "a@b.c", password: "pw", register: false, device: "Orbilo native" });
    expect(lastBody()).toEqual({ email: "a@b.c", password: "pw", register: false, device: "Orbilo native" });
  });

  it("refuses an action that must go through a save", async () => {
    const send = sendDirect as (action: string) => Promise<unknown>;
    await expect(send("task")).rejects.toThrow('The action "task" is sent through a save.');
    expect(requests).toEqual([]);
  });
});

describe("saved actions", () => {
  it("sends leave-space with the name as null", async () => {
    await sendSave("leave-space", 7, { space: 9, current: 7, name: null });
    expect(lastBody()).toEqual({ space: 9, current: 7, name: null });
  });

  it("sends a task with every key it came with and the edits applied", async () => {
    answer = { ...snapshotJson(), savedTaskId: 11 };
    const received = (snapshotJson().tasks as Task[])[0]!;
    const saved = await sendSave("task", 7, { ...received, status: "Done", createIssue: false });
    expect(lastBody()).toEqual({ ...JSON.parse(JSON.stringify(received)), status: "Done", createIssue: false, space: 7 });
    expect(saved.savedTaskId).toBe(11);
  });

  it("sends a new task with id 0 and version 0", async () => {
    answer = snapshotJson();
    await sendSave("task", 7, taskTemplate(3));
    expect(lastBody()).toMatchObject({ id: 0, version: 0, project: 3, space: 7 });
  });

  it("uploads a file with the open workspace's id", async () => {
    const form = attachmentForm(11, new File(["x"], "plan.pdf"));
    form.set("space", "2");
    await sendSave("upload-attachment", 7, form);
    const sent = lastBody() as FormData;
    expect([sent.get("task"), sent.get("space"), (sent.get("file") as File).name]).toEqual(["11", "7", "plan.pdf"]);
  });

  it("sends reset-avatar with only the workspace", async () => {
    await sendSave("reset-avatar", 7);
    expect(lastBody()).toEqual({ space: 7 });
  });
});
