import { describe, expect, it } from "vitest";
import { decodeSnapshot } from "../records";
import { snapshotJson } from "../records/fixture";
import type { EntryState, OutboxChange, OutboxEntry } from "../offline";
import { applyOutbox, pendingMarks } from "./overlay";

const snapshot = decodeSnapshot(snapshotJson());
const held = snapshot.tasks[0]!;

function entry(seq: number, change: OutboxChange, state: EntryState = { kind: "waiting" }, space = 7): OutboxEntry {
  return { seq, account: "A", space, requestId: `r${seq}`, createdAt: Date.UTC(2026, 0, 5), change, state };
}

describe("the outbox over the snapshot", () => {
  it("shows each waiting change in order, and leaves the server's snapshot as it was", () => {
    const shown = applyOutbox(snapshot, [
      entry(1, { kind: "task", task: { ...held, status: "Done", createIssue: false }, base: held }),
      entry(2, { kind: "task", task: { ...held, id: 0, title: "Offline idea" }, base: null }),
      entry(3, { kind: "comment", task: -2, body: "Thought of it on the train" }),
      entry(4, { kind: "upload", task: 11, file: new File(["x"], "plan.pdf") }),
    ]);
    expect(shown.tasks.map((t) => [t.id, t.title, t.status])).toEqual([
      [11, "Hero image", "Done"],
      [-2, "Offline idea", "In Review"],
    ]);
    expect(shown.tasks[0]).not.toHaveProperty("createIssue");
    expect(shown.tasks[0]?.attachments?.map((a) => a.name)).toEqual(["hero.png", "plan.pdf"]);
    expect(shown.feed[0]).toMatchObject({ task: -2, body: "Thought of it on the train", author: 1 });
    expect(snapshot.tasks[0]?.status).toBe("In Review");
  });

  it.each<[string, OutboxEntry]>([
    ["work of another workspace", entry(1, { kind: "task", task: { ...held, title: "Elsewhere" }, base: held }, undefined, 8)],
    ["a change to a task deleted meanwhile", entry(1, { kind: "task", task: { ...held, title: "Gone" }, base: held }, { kind: "gone" })],
  ])("does not show %s", (_, pending) => {
    expect(applyOutbox(snapshot, [pending]).tasks.map((t) => t.title)).toEqual(["Hero image"]);
  });

  it("hides a task whose deletion waits", () => {
    expect(applyOutbox(snapshot, [entry(1, { kind: "delete", task: held })]).tasks).toEqual([]);
  });

  it("marks each task with waiting work, stopped when any of it is", () => {
    const marks = pendingMarks([
      entry(1, { kind: "comment", task: 11, body: "a" }),
      entry(2, { kind: "comment", task: 11, body: "b" }, { kind: "refused", message: "No" }),
      entry(3, { kind: "comment", task: 12, body: "c" }),
    ]);
    expect([...marks]).toEqual([
      [11, "stopped"],
      [12, "waiting"],
    ]);
  });
});
