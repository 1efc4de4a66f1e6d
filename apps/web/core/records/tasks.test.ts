import { describe, expect, it } from "vitest";
import type { Member, Task } from "./types";
import { assigneesOf, editTask, isAssignable, taskTemplate, withAssignees } from "./tasks";

const base = taskTemplate(3);

describe("assigneesOf", () => {
  it.each<[string, Partial<Task>, number[]]>([
    ["an empty list wins over the single key", { assignees: [], assignee: 7 }, []],
    ["the single key stands in when the list is missing", { assignee: 7 }, [7]],
    ["nobody when both are empty", { assignee: null }, []],
    ["the whole list when present", { assignees: [4, 9], assignee: 4 }, [4, 9]],
  ])("%s", (_, keys, expected) => {
    expect(assigneesOf({ ...base, ...keys })).toEqual(expected);
  });
});

describe("withAssignees", () => {
  it.each<[number[], number | null]>([
    [[5, 2], 5],
    [[], null],
  ])("sets both keys for %j", (ids, first) => {
    const task = withAssignees({ ...base, assignee: 8 }, ids);
    expect(task.assignees).toEqual(ids);
    expect(task.assignee).toBe(first);
  });
});

describe("taskTemplate", () => {
  it("is a To Do task with no optional keys", () => {
    expect(taskTemplate(null)).toEqual({
      id: 0,
      version: 0,
      project: null,
      title: "",
      description: "",
      priority: "Medium",
      status: "To Do",
      assignee: null,
      start_date: null,
      due: null,
      tag: "",
      creator: 0,
      checks: [],
    });
  });

  it("takes the given status", () => {
    expect(taskTemplate(3, "Blocked")).toMatchObject({ project: 3, status: "Blocked" });
  });
});

describe("editTask", () => {
  it("keeps keys the client does not know and replaces only the edited ones", () => {
    const received = { ...base, id: 11, version: 4, estimate: { hours: 3 }, art: "travel" } as Task;
    const edited = editTask(received, { status: "Done" });
    expect(JSON.parse(JSON.stringify(edited))).toEqual({ ...received, status: "Done" });
    expect(received.status).toBe("To Do");
  });
});

describe("isAssignable", () => {
  const guest: Member = { id: 4, name: "Gus", role: "guest", projects: [3] };
  const member: Member = { id: 5, name: "Mo", role: "member" };
  it.each<[string, Member, number | null, boolean]>([
    ["anyone without a project", { ...guest, projects: [] }, null, true],
    ["a member in any project", member, 9, true],
    ["a guest in an invited project", guest, 3, true],
    ["a guest elsewhere", guest, 9, false],
    ["a guest without a project list", { id: 6, name: "Gil", role: "guest" }, 3, false],
  ])("%s: %s", (_, who, project, expected) => {
    expect(isAssignable(who, project)).toBe(expected);
  });
});
