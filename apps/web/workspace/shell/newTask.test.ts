import { describe, expect, it } from "vitest";
import { ALL_TASKS, MY_TASKS, type Scope } from "../tasks/scope";
import type { Role } from "../../core/records";
import { fixtureSnapshot } from "./fixture";
import { newTaskFor } from "../tasks/newTask";

describe("newTaskFor for the shell's Add task", () => {
  it.each<[string, Role, Scope, number | null, number | null]>([
    ["a project scope gives an unassigned task of that project", "member", 3, 3, null],
    ["My tasks gives a personal task assigned to the user", "member", MY_TASKS, null, 1],
    ["All tasks gives a personal task assigned to the user", "owner", ALL_TASKS, null, 1],
    ["a guest outside a project gets the first project instead", "guest", MY_TASKS, 1, 1],
  ])("%s", (_, role, scope, project, assignee) => {
    const task = newTaskFor(fixtureSnapshot(role), scope);
    expect([task.project, task.assignee, task.id, task.status, task.priority]).toEqual([project, assignee, 0, "To Do", "Medium"]);
  });

  it("takes the lane's status and a due day", () => {
    const task = newTaskFor(fixtureSnapshot(), 1, "In Review", "2025-03-05");
    expect([task.status, task.due, "assignees" in task]).toEqual(["In Review", "2025-03-05", false]);
  });
});
