import { describe, expect, it } from "vitest";
import { assigneeGroup, checkProgress, commentCounts } from "./card";

describe("commentCounts", () => {
  it("counts only comments, per task", () => {
    const counts = commentCounts([
      { task: 1, kind: "comment" },
      { task: 1, kind: "comment" },
      { task: 1, kind: "status" },
      { task: 2, kind: "Comment" },
      { task: 3, kind: "comment" },
    ]);
    expect([counts.get(1), counts.get(2), counts.get(3)]).toEqual([2, undefined, 1]);
  });
});

describe("checkProgress", () => {
  const checks = (...done: boolean[]) => done.map((d, i) => ({ text: `c${i}`, done: d }));
  it.each([
    [checks(), 0, 0, 0],
    [checks(true, false, true, false), 2, 4, 50],
    [checks(true, true, true), 3, 3, 100],
    [checks(false, true, false), 1, 3, (1 / 3) * 100],
  ])("%j gives %i of %i", (list, done, total, percent) => {
    expect(checkProgress(list)).toEqual({ done, total, percent });
  });
});

describe("assigneeGroup", () => {
  const members = new Map([1, 2, 3, 4, 5].map((id) => [id, { id, name: `Person ${id}` }]));
  const group = (fields: { assignee?: number | null; assignees?: number[] }) =>
    assigneeGroup({ id: 1, project: null, title: "", priority: "Low", assignee: null, ...fields }, members);

  it("shows three chips and counts the others", () => {
    const g = group({ assignees: [1, 2, 3, 4, 5] });
    expect(g.shown.map((m) => m?.id)).toEqual([1, 2, 3]);
    expect(g.more).toBe(2);
    expect(g.label).toBe("Person 1, Person 2, Person 3, Person 4, Person 5");
  });

  it.each([
    ["no one", {}, 0, "Unassigned"],
    ["the single assignee", { assignee: 2 }, 1, "Person 2"],
    ["an empty list over a single assignee", { assignee: 2, assignees: [] }, 0, "Unassigned"],
    ["exactly three", { assignees: [3, 1, 2] }, 3, "Person 3, Person 1, Person 2"],
  ])("reads %s", (_, fields, shown, label) => {
    const g = group(fields);
    expect([g.shown.length, g.more, g.label]).toEqual([shown, 0, label]);
  });

  it("keeps a chip for an id that left the workspace", () => {
    const g = group({ assignees: [9, 1] });
    expect(g.shown).toEqual([null, members.get(1)]);
    expect(g.label).toBe("Person 1");
  });
});
