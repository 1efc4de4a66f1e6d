import { describe, expect, it } from "vitest";
import { taskTemplate, type Task } from "../records";
import { changedFields, mergeTask } from "./merge";

const base: Task = {
  ...taskTemplate(3),
  id: 8,
  version: 2,
  title: "Plan launch",
  description: "Draft",
  description_html: "<p>Draft</p>",
  assignee: 1,
  assignees: [1],
  checks: [{ text: "List", done: false }],
};

describe("the three-way merge", () => {
  it.each<[string, Partial<Task>, Partial<Task>, Partial<Task>, string[]]>([
    // name, my changes, their changes, merged values, conflicting fields
    ["nobody else changed anything", { title: "Plan the launch" }, {}, { title: "Plan the launch" }, []],
    ["each side changed another field", { title: "Plan the launch" }, { status: "Done" }, { title: "Plan the launch", status: "Done" }, []],
    ["both made the same change", { priority: "High" }, { priority: "High" }, { priority: "High" }, []],
    ["both changed one field differently", { due: "2026-05-01" }, { due: "2026-06-01" }, { due: "2026-05-01" }, ["due"]],
    [
      "the description travels with its rich text",
      { description: "Final", description_html: "<p>Final</p>" },
      { tag: "Ops" },
      { description: "Final", description_html: "<p>Final</p>", tag: "Ops" },
      [],
    ],
    ["assignees compare as one list", { assignees: [2], assignee: 2 }, { assignees: [1, 3], assignee: 1 }, { assignees: [2], assignee: 2 }, ["assignees"]],
    ["a checklist compares as a whole", { checks: [{ text: "List", done: true }] }, { checks: [{ text: "List", done: false }, { text: "More", done: false }] }, { checks: [{ text: "List", done: true }] }, ["checks"]],
    ["their change to a field I left alone stays", {}, { title: "Renamed" }, { title: "Renamed" }, []],
  ])("%s", (_, mineChanges, theirChanges, merged, conflicting) => {
    const mine = { ...base, ...mineChanges, createIssue: false };
    const theirs = { ...base, ...theirChanges, version: 5 };
    const result = mergeTask(base, mine, theirs);
    expect(result.task).toMatchObject({ ...merged, version: 5, createIssue: false });
    expect(result.conflicts.map((c) => c.field)).toEqual(conflicting);
  });

  it("names both values of a conflict", () => {
    const { conflicts } = mergeTask(base, { ...base, status: "In Progress" }, { ...base, status: "Done" });
    expect(conflicts).toEqual([{ field: "status", mine: "In Progress", theirs: "Done" }]);
  });

  it("without the task as editing began, makes every difference the person's to choose", () => {
    const { conflicts } = mergeTask(null, { ...base, title: "Mine" }, { ...base, version: 4 });
    expect(conflicts.map((c) => c.field)).toEqual(["title"]);
  });

  it("keeps keys it does not know from the server's task", () => {
    const theirs = { ...base, version: 3, estimate: { hours: 2 } } as Task;
    expect(mergeTask(base, { ...base, tag: "Web" }, theirs).task).toMatchObject({ estimate: { hours: 2 }, tag: "Web" });
  });

  it("reads a single assignee and a list of one as the same", () => {
    expect(changedFields({ ...base, assignees: undefined, assignee: 1 }, base)).toEqual([]);
  });
});
