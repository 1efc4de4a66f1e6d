import { describe, expect, it } from "vitest";
import type { EntryState, OutboxChange, OutboxEntry } from "../../core/offline";
import { taskTemplate, type Task } from "../../core/records";
import { signOutQuestion, waitingLabel } from "../tasks/waiting";
import { describeChange, stateLine } from "./describe";

const task: Task = { ...taskTemplate(3), id: 8, version: 2, title: "Launch plan", checks: [{ text: "List", done: false }] };
const entry = (change: OutboxChange, state: EntryState = { kind: "waiting" }): OutboxEntry => ({
  seq: 4,
  account: "A",
  space: 7,
  requestId: "r",
  createdAt: 0,
  change,
  state,
});

describe("the words for waiting changes", () => {
  it.each([
    [1, "1 change waiting", "1 change has not been sent. Sign out and discard it?"],
    [2, "2 changes waiting", "2 changes have not been sent. Sign out and discard them?"],
    [12, "12 changes waiting", "12 changes have not been sent. Sign out and discard them?"],
  ])("%i: %s", (count, label, question) => {
    expect(waitingLabel(count)).toBe(label);
    expect(signOutQuestion(count)).toBe(question);
  });

  it.each<[OutboxChange, string]>([
    [{ kind: "task", task: { ...task, id: 0, title: "Idea" }, base: null }, "New task “Idea”"],
    [{ kind: "task", task: { ...task, status: "Done" }, base: task }, "Move “Launch plan” to Done"],
    [{ kind: "task", task: { ...task, checks: [{ text: "List", done: true }] }, base: task }, "Checklist of “Launch plan”"],
    [{ kind: "task", task: { ...task, title: "Launch", status: "Done" }, base: task }, "Changes to “Launch”"],
    [{ kind: "delete", task }, "Delete “Launch plan”"],
    [{ kind: "comment", task: 8, body: "Looks good" }, "Comment on “Launch plan”: Looks good"],
    [{ kind: "upload", task: 8, file: new File(["x"], "brief.pdf") }, "Attach brief.pdf to “Launch plan”"],
    [{ kind: "comment", task: 99, body: "Hi" }, "Comment on “a task”: Hi"],
  ])("%j reads %s", (change, text) => {
    expect(describeChange(entry(change), { tasks: [task] })).toBe(text);
  });

  it.each<[EntryState, string | null]>([
    [{ kind: "waiting" }, null],
    [{ kind: "waiting", message: "Something went wrong on the server." }, "Not sent yet: Something went wrong on the server."],
    [{ kind: "refused", message: "Only the creator can delete this task." }, "Only the creator can delete this task."],
    [{ kind: "conflict", theirs: task, conflicts: [], by: "Leo Brandt" }, "Changed by Leo Brandt while you were offline"],
    [{ kind: "gone" }, "This task was deleted while you were offline. Your version is kept here to copy from."],
  ])("state %j says %j", (state, line) => {
    expect(stateLine(entry({ kind: "comment", task: 8, body: "x" }, state))).toBe(line);
  });
});
