import { isProjectScope, type Scope } from "../tasks/scope";
import type { Snapshot, Task } from "./types";

/** An unsaved task with the template's defaults. */
export function blankTask(project: number | null, status = "To Do"): Task {
  return {
    id: 0,
    version: 0,
    project,
    title: "",
    description: "",
    priority: "Medium",
    status,
    assignee: null,
    start_date: null,
    due: null,
    tag: "",
    creator: 0,
    checks: [],
  };
}

/** The task that "Add task" opens: placed in the scope's project and assigned to the user outside one. */
export function taskForScope(data: Snapshot, scope: Scope, status = "To Do", due: string | null = null): Task {
  if (isProjectScope(scope)) return { ...blankTask(scope, status), due };
  // Guests have no personal tasks, so theirs go to the first project they can see.
  const project = data.space.role === "guest" ? (data.projects[0]?.id ?? null) : null;
  return { ...blankTask(project, status), assignee: data.me.id, due };
}
