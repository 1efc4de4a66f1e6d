import { taskTemplate, type Day, type Snapshot, type Status, type Task } from "../../core/records";
import { isProjectScope, type Scope } from "./scope";

/**
 * The task that "Add task" and the views' add buttons open. A project scope
 * puts it in that project, unassigned. Elsewhere it is assigned to the user,
 * and guests, who keep no personal tasks, get it in their first project.
 */
export function newTaskFor(snapshot: Snapshot, scope: Scope, status?: Status, due?: Day | null): Task {
  const inProject = isProjectScope(scope);
  const project = inProject ? scope : snapshot.space.role === "guest" ? (snapshot.projects[0]?.id ?? null) : null;
  return {
    ...taskTemplate(project, status),
    assignee: inProject ? null : snapshot.me.id,
    due: due ?? null,
  };
}
