import { describe, expect, it } from "vitest";
import { decodeSnapshot, taskTemplate, type Snapshot, type Task } from "../records";
import { snapshotJson } from "../records/fixture";
import { NoAnswerError, ServiceError, type ActionBody } from "../transport";
import { memoryStore, type NewEntry, type OutboxChange } from "../offline";
import { flushOutbox, type FlushDeps } from "./flush";

const mine = (id: number, changes: Partial<Task> = {}): Task => ({ ...taskTemplate(3), id, version: 1, title: `Task ${id}`, ...changes });

/**
 * A server holding tasks, which keeps request ids as ours does: a change sent
 * again under the id of one it carried out is answered from that first run.
 */
function fakeServer(tasks: Task[], failures: unknown[] = []) {
  const held = new Map(tasks.map((t) => [t.id, t]));
  const kept = new Map<string, unknown>();
  const log: { action: string; body: Record<string, unknown>; requestId: string }[] = [];
  let nextId = 100;
  const snapshot = (extra: Partial<Snapshot> = {}): Snapshot => ({ ...decodeSnapshot(snapshotJson()), tasks: [...held.values()], ...extra });
  const send = async (action: string, _space: number, body: ActionBody, requestId: string) => {
    const fields = body instanceof FormData ? Object.fromEntries(body) : (body as Record<string, unknown>);
    log.push({ action, body: fields, requestId });
    const failure = failures.shift();
    if (failure) throw failure;
    if (kept.has(requestId)) return kept.get(requestId);
    let answer: unknown = {};
    if (action === "task") {
      const task = fields as unknown as Task;
      const current = held.get(task.id);
      if (current && current.version !== task.version) throw new ServiceError("Someone else changed this task in the meantime.", 409);
      const id = task.id === 0 ? nextId++ : task.id;
      held.set(id, { ...task, id, version: (current?.version ?? 0) + 1 });
      answer = snapshot({ savedTaskId: id });
    } else if (action === "delete") {
      held.delete((fields as { id: number }).id);
    } else if (!held.has(Number(fields.task))) {
      throw new ServiceError("This task no longer exists.", 404);
    }
    kept.set(requestId, answer);
    return answer;
  };
  return { held, log, snapshot, send };
}

async function outboxOf(changes: OutboxChange[]) {
  const store = memoryStore(true);
  for (const [i, change] of changes.entries()) {
    const entry: NewEntry = { account: "A", space: 7, requestId: `id-${i + 1}`, createdAt: 0, change, state: { kind: "waiting" } };
    await store.add(entry);
  }
  return store;
}

function depsFor(store: FlushDeps["store"], server: ReturnType<typeof fakeServer>): FlushDeps {
  return { store, account: "A", send: server.send, latest: async () => server.snapshot(), installed: () => {} };
}

describe("sending the outbox", () => {
  it("sends every change once, oldest first, each under its own id, and gives a new task's later work its id", async () => {
    const server = fakeServer([mine(5)]);
    const store = await outboxOf([
      { kind: "task", task: mine(5, { status: "Done" }), base: mine(5) },
      { kind: "task", task: { ...mine(0), title: "Made on the train" }, base: null },
      { kind: "comment", task: -2, body: "First thought" },
      { kind: "upload", task: -2, file: new File(["x"], "sketch.png") },
    ]);
    expect(await flushOutbox(depsFor(store, server))).toBe("done");
    expect(server.log.map((r) => [r.action, r.requestId, r.body.task ?? r.body.id])).toEqual([
      ["task", "id-1", 5],
      ["task", "id-2", 0],
      ["comment", "id-3", 100],
      ["upload-attachment", "id-4", "100"],
    ]);
    expect(await store.entries("A")).toEqual([]);
    expect(server.held.get(5)?.status).toBe("Done");
  });

  it("makes a change whose first answer was lost only once", async () => {
    const server = fakeServer([]);
    const store = await outboxOf([{ kind: "task", task: { ...mine(0), title: "Once" }, base: null }]);
    // Carried out, then the answer lost on the way back.
    await server.send("task", 7, { ...mine(0), title: "Once" }, "id-1");
    expect(await flushOutbox(depsFor(store, server))).toBe("done");
    expect([...server.held.values()].filter((t) => t.title === "Once")).toHaveLength(1);
  });

  it("merges the fields only this person changed into someone else's newer version", async () => {
    const server = fakeServer([mine(5, { version: 3, priority: "High" })]);
    const store = await outboxOf([{ kind: "task", task: mine(5, { title: "Renamed" }), base: mine(5) }]);
    expect(await flushOutbox(depsFor(store, server))).toBe("done");
    expect(server.held.get(5)).toMatchObject({ title: "Renamed", priority: "High", version: 4 });
  });

  it("looks again when the server says the task moved on since the last snapshot", async () => {
    const server = fakeServer([mine(5)]);
    const stale = server.snapshot();
    server.held.set(5, mine(5, { version: 2, tag: "Ops" }));
    const store = await outboxOf([{ kind: "task", task: mine(5, { title: "Renamed" }), base: mine(5) }]);
    const deps = { ...depsFor(store, server), latest: async (_: number, fresh: boolean) => (fresh ? server.snapshot() : stale) };
    expect(await flushOutbox(deps)).toBe("done");
    expect(server.held.get(5)).toMatchObject({ title: "Renamed", tag: "Ops", version: 3 });
  });

  it.each<[string, Task[], OutboxChange, unknown[], string, Record<string, unknown>]>([
    [
      "a field both changed stops as a conflict, the server's task untouched",
      [mine(5, { version: 2, due: "2026-06-01" })],
      { kind: "task", task: mine(5, { due: "2026-05-01" }), base: mine(5) },
      [],
      "done",
      { kind: "conflict", by: "someone else", conflicts: [{ field: "due", mine: "2026-05-01", theirs: "2026-06-01" }] },
    ],
    ["a task deleted meanwhile is reported, the change kept", [], { kind: "task", task: mine(5, { title: "Mine" }), base: mine(5) }, [], "done", { kind: "gone" }],
    ["a refusal keeps the entry with its message", [mine(5)], { kind: "comment", task: 5, body: "Hi" }, [new ServiceError("Comments are closed.", 422)], "done", { kind: "refused", message: "Comments are closed." }],
    ["no answer leaves it waiting", [mine(5)], { kind: "comment", task: 5, body: "Hi" }, [new NoAnswerError("gone")], "offline", { kind: "waiting" }],
    ["a server failure leaves it waiting, with the message", [mine(5)], { kind: "comment", task: 5, body: "Hi" }, [new ServiceError("Try later", 503)], "later", { kind: "waiting", message: "Try later" }],
    ["a sign-in that ended leaves it waiting", [mine(5)], { kind: "comment", task: 5, body: "Hi" }, [new ServiceError("Please sign in.", 401)], "signed-out", { kind: "waiting" }],
  ])("%s", async (_, tasks, change, failures, end, state) => {
    const server = fakeServer(tasks, failures);
    const store = await outboxOf([change]);
    expect(await flushOutbox(depsFor(store, server))).toBe(end);
    const [entry] = await store.entries("A");
    expect(entry?.state).toMatchObject(state);
    expect(entry?.requestId).toBe("id-1");
  });

  it("goes on with other tasks past a stopped one, and holds back later work of its task", async () => {
    const server = fakeServer([mine(5), mine(6)], [new ServiceError("No", 403)]);
    const store = await outboxOf([
      { kind: "comment", task: 5, body: "refused" },
      { kind: "comment", task: 5, body: "held back" },
      { kind: "comment", task: 6, body: "goes" },
    ]);
    expect(await flushOutbox(depsFor(store, server))).toBe("done");
    expect(server.log.map((r) => r.body.body)).toEqual(["refused", "goes"]);
    expect((await store.entries("A")).map((e) => [e.change.kind === "comment" && e.change.body, e.state.kind])).toEqual([
      ["refused", "refused"],
      ["held back", "waiting"],
    ]);
  });

  it("finishes a deletion someone else already made without sending it", async () => {
    const server = fakeServer([]);
    const store = await outboxOf([{ kind: "delete", task: mine(5) }]);
    expect(await flushOutbox(depsFor(store, server))).toBe("done");
    expect(server.log).toEqual([]);
    expect(await store.entries("A")).toEqual([]);
  });
});
