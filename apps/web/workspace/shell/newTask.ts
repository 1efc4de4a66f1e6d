import { taskTemplate, type Snapshot, type Status, type Task } from "../../core/records";
import { isProjectScope, type Scope } from "../tasks/scope";

/** The task that "Add task" opens: placed in the scope's project and assigned to the user outside one. */
export function taskForScope(data: Snapshot, scope: Scope, status: Status = "To Do", due: string | null = null): Task {
  if (isProjectScope(scope)) return { ...taskTemplate(scope, status), due };
  // Guests have no personal tasks, so theirs go to the first project they can see.
  const project = data.space.role === "guest" ? (data.projects[0]?.id ?? null) : null;
  return { ...taskTemplate(project, status), assignee: data.me.id, due };
}
