import { describe, expect, it } from "vitest";
import { taskTemplate, type Task } from "../records";
import type { EntryState, OutboxChange, OutboxEntry } from "../offline";
import { afterSent, discarded, mustQueue, nextToSend, taskOf } from "./order";

const task = (id: number, changes: Partial<Task> = {}): Task => ({ ...taskTemplate(3), id, version: 1, title: `Task ${id}`, ...changes });

function entry(seq: number, change: OutboxChange, state: EntryState = { kind: "waiting" }): OutboxEntry {
  return { seq, account: "A", space: 7, requestId: `r${seq}`, createdAt: 0, change, state };
}
const save = (seq: number, id: number, state?: EntryState) => entry(seq, { kind: "task", task: task(id), base: id === 0 ? null : task(id) }, state);
const comment = (seq: number, id: number, state?: EntryState) => entry(seq, { kind: "comment", task: id, body: "Hi" }, state);
const refused: EntryState = { kind: "refused", message: "No" };

describe("which entry goes next", () => {
  it.each<[string, OutboxEntry[], number | undefined]>([
    ["the oldest", [comment(1, 5), comment(2, 6)], 1],
    ["none in an empty outbox", [], undefined],
    ["the next task's past a stopped one", [comment(1, 5, refused), comment(2, 5), comment(3, 6)], 3],
    ["none while every task waits behind a stopped entry", [save(1, 5, refused), comment(2, 5)], undefined],
    ["nothing of a new task whose creation is stopped", [save(1, 0, refused), comment(2, -1), comment(3, 9)], 3],
    ["a conflict holds its task back too", [save(1, 5, { kind: "conflict", theirs: task(5), conflicts: [], by: "Leo" }), save(2, 5)], undefined],
  ])("%s", (_, entries, seq) => {
    expect(nextToSend(entries)?.seq).toBe(seq);
  });
});

describe("whether a change waits in the outbox", () => {
  it.each<[string, OutboxEntry[], number, boolean]>([
    ["not when the outbox is empty", [], 5, false],
    ["behind anything still to be sent", [comment(1, 9)], 5, true],
    ["behind a stopped change of its own task", [comment(1, 5, refused)], 5, true],
    ["not behind a stopped change of another task", [comment(1, 9, refused)], 5, false],
    ["always for a task the server does not have yet", [], -3, true],
  ])("%s", (_, entries, id, waits) => {
    expect(mustQueue(entries, id)).toBe(waits);
  });

  it("not behind the very entry it replaces", () => {
    expect(mustQueue([save(1, 5, refused)], 5, 1)).toBe(false);
  });
});

describe("after a change went through", () => {
  it("gives the later work on a new task the id the server chose", () => {
    const create = save(4, 0);
    const later = [comment(5, -4), entry(6, { kind: "upload", task: -4, file: new File(["x"], "a.txt") }), comment(7, 9)];
    const changed = afterSent(later, create, task(31, { version: 1 }));
    expect(changed.map((e) => [e.seq, taskOf(e)])).toEqual([
      [5, 31],
      [6, 31],
    ]);
  });

  it("rebases a later edit of the same task on what the server keeps", () => {
    const first = task(5, { title: "One", version: 1 });
    const sent = entry(1, { kind: "task", task: { ...first, title: "Two" }, base: first });
    // The second edit began from the shown task, which had the first edit applied.
    const second = entry(2, { kind: "task", task: { ...first, title: "Two", tag: "Web" }, base: { ...first, title: "Two" } });
    // The server trimmed what it stored and counted a version.
    const stored = task(5, { title: "Two", version: 2, description_html: "" });
    const [rebased] = afterSent([second], sent, stored);
    const change = rebased?.change as Extract<OutboxChange, { kind: "task" }>;
    expect(change.base).toMatchObject({ version: 2, title: "Two" });
    expect(change.task).toMatchObject({ version: 2, title: "Two", tag: "Web" });
  });
});

describe("discarding an entry", () => {
  const entries = [save(1, 0, refused), comment(2, -1), comment(3, 9), save(4, 9, refused), comment(5, 9)];
  it.each([
    ["takes a new task's later work with it", 1, [1, 2]],
    ["takes only itself from a task the server has", 4, [4]],
    ["takes nothing that is not there", 8, []],
  ])("%s", (_, seq, gone) => {
    expect(discarded(entries, seq)).toEqual(gone);
  });
});
