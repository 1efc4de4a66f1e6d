import { describe, expect, it } from "vitest";
import type { Role } from "../../core/records";
import { snapshot } from "./fixture";
import { newTaskFor } from "../tasks/newTask";
import type { Scope } from "../tasks/scope";

describe("newTaskFor", () => {
  it.each<[string, Role, Scope, Parameters<typeof newTaskFor>[2], string | undefined, Record<string, unknown>]>([
    ["a project lane", "member", 1, "In Review", undefined, { project: 1, status: "In Review", assignee: null, due: null }],
    ["a calendar day of a project", "owner", 2, undefined, "2026-05-04", { project: 2, status: "To Do", assignee: null, due: "2026-05-04" }],
    ["My tasks", "member", "My tasks", undefined, undefined, { project: null, status: "To Do", assignee: 1, due: null }],
    ["All tasks", "owner", "All tasks", "Blocked", undefined, { project: null, status: "Blocked", assignee: 1 }],
    ["My tasks as a guest", "guest", "My tasks", undefined, undefined, { project: 1, assignee: 1 }],
    ["a project as a guest", "guest", 2, undefined, undefined, { project: 2, assignee: null }],
  ])("from %s", (_, role, scope, status, due, expected) => {
    expect(newTaskFor(snapshot(role), scope, status, due)).toMatchObject(expected);
  });

  it("starts from the template, without optional keys", () => {
    expect(newTaskFor(snapshot(), 1)).toEqual({
      id: 0,
      version: 0,
      project: 1,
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

  it("gives a guest without projects a personal task", () => {
    expect(newTaskFor(snapshot("guest", { projects: [] }), "My tasks").project).toBeNull();
  });
});
