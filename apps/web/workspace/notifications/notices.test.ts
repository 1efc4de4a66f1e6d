import { describe, expect, it } from "vitest";
import type { FeedEntry, Snapshot, Task } from "../../core/records";
import { fixtureSnapshot, fixtureTask } from "../shell/fixture";
import { MAX_NOTICES, firstLine, noticesBetween } from "./notices";

// Ada (1) is the person; Grace (2) and Alan (3) work beside her.
const START = Date.parse("2025-03-05T09:00:00Z");
const later = (minutes: number) => new Date(START + minutes * 60_000).toISOString();
const entry = (id: number, task: number, kind: string, author: number, body: string, at = later(5)): FeedEntry => ({ id, task, kind, author, body, created_at: at });

const mine = fixtureTask(40, { title: "Plan the launch", assignee: 1, assignees: [1] });
const theirs = fixtureTask(41, { title: "Order swag", assignee: 2, assignees: [2] });
const base = fixtureSnapshot("owner", { tasks: [mine, theirs, fixtureTask(42, { title: "Write copy", assignee: 2 })], feed: [entry(1, 40, "comment", 2, "old", later(-60))] });

const next = (tasks: readonly Task[], feed: FeedEntry[], fields: Partial<Snapshot> = {}): Snapshot => ({ ...base, ...fields, tasks, feed: [...feed, ...base.feed] });
const reassigned = (task: Task, ids: number[]) => ({ ...task, assignees: ids, assignee: ids[0] ?? null, version: task.version + 1 });

describe("what becomes a desktop notification", () => {
  it.each<[string, Snapshot | null, Snapshot, { taskId: number; title: string; body: string }[]]>([
    ["a first snapshot only sets the baseline", null, base, []],
    [
      "a task newly assigned by someone else",
      base,
      next([mine, theirs, reassigned(base.tasks[2]!, [2, 1])], [entry(7, 42, "edited", 3, "edited this task")]),
      [{ taskId: 42, title: "Write copy", body: "Assigned to you by Alan Turing" }],
    ],
    [
      "a new task created for the person",
      base,
      next([...base.tasks, fixtureTask(43, { title: "Fresh", assignee: 1 })], [entry(7, 43, "created", 2, "created this task")]),
      [{ taskId: 43, title: "Fresh", body: "Assigned to you by Grace Hopper" }],
    ],
    ["a task the person assigned to themselves", base, next([mine, theirs, reassigned(base.tasks[2]!, [1])], [entry(7, 42, "edited", 1, "edited this task")]), []],
    ["a task that was hers already", base, next([{ ...mine, version: 2 }, theirs, base.tasks[2]!], [entry(7, 40, "edited", 2, "edited this task")]), []],
    ["a task that only came into view, with no change of its own", base, next([...base.tasks, fixtureTask(44, { assignee: 1 })], []), []],
    [
      "a comment by someone else on her task, first line only",
      base,
      next(base.tasks, [entry(8, 40, "comment", 2, "\n  Looks good to me.  \nSecond thought: ship it")]),
      [{ taskId: 40, title: "Plan the launch", body: "Grace Hopper: Looks good to me." }],
    ],
    ["her own comment", base, next(base.tasks, [entry(8, 40, "comment", 1, "Noted")]), []],
    ["a comment on someone else's task", base, next(base.tasks, [entry(8, 41, "comment", 3, "Which sizes?")]), []],
    ["a comment older than the window's start", base, next(base.tasks, [entry(8, 40, "comment", 2, "From before", later(-1))]), []],
    [
      "a comment stamped in the window's first second, in whole seconds",
      base,
      next(base.tasks, [entry(8, 40, "comment", 2, "Right away", "2025-03-05T09:00:00Z")]),
      [{ taskId: 40, title: "Plan the launch", body: "Grace Hopper: Right away" }],
    ],
    ["a comment with an unreadable time", base, next(base.tasks, [entry(8, 40, "comment", 2, "When?", "soon")]), []],
    ["a comment already seen", next(base.tasks, [entry(8, 40, "comment", 2, "Seen")]), next(base.tasks, [entry(8, 40, "comment", 2, "Seen")]), []],
    ["another workspace's first snapshot", base, next(base.tasks, [entry(8, 40, "comment", 2, "Hi")], { space: { id: 99, name: "Other", role: "owner" } }), []],
    [
      "an author the snapshot does not know",
      base,
      next(base.tasks, [entry(8, 40, "comment", 77, "Hello")]),
      [{ taskId: 40, title: "Plan the launch", body: "Someone: Hello" }],
    ],
  ])("%s", (_, previous, current, expected) => {
    // The window started a moment into its first second.
    const notices = noticesBetween(previous, current, START + 400);
    expect(notices.map(({ taskId, title, body }) => ({ taskId, title, body }))).toEqual(expected);
  });

  it("names the assigner from the newest note on the task", () => {
    const feed = [entry(9, 42, "status", 3, "moved", later(9)), entry(8, 42, "edited", 2, "edited", later(8))];
    const [notice] = noticesBetween(base, next([mine, theirs, reassigned(base.tasks[2]!, [1])], feed), START);
    expect(notice!.body).toBe("Assigned to you by Alan Turing");
  });

  it("keeps a burst to the first few, each with a tag of its own", () => {
    const feed = Array.from({ length: 9 }, (_, i) => entry(20 + i, 40, "comment", 2, `Note ${i}`, later(10 + i)));
    const notices = noticesBetween(base, next(base.tasks, feed), START);
    expect(notices).toHaveLength(MAX_NOTICES);
    expect(notices[0]!.body).toBe("Grace Hopper: Note 8");
    expect(new Set(notices.map((n) => n.tag)).size).toBe(MAX_NOTICES);
  });

  it.each([
    ["One line", "One line"],
    ["\n\n  Second line wins  \n", "Second line wins"],
    ["", ""],
    ["x".repeat(200), `${"x".repeat(139)}…`],
  ])("takes the first line of %j", (text, line) => {
    expect(firstLine(text)).toBe(line);
  });
});
