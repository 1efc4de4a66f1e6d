import type { Member, Task } from "./types";
import { DEFAULT_PRIORITY, DEFAULT_STATUS, type Status } from "./vocabularies";

/** The task's assignees: `assignees` when present, even empty; else the one `assignee`, if any. */
export function assigneesOf(task: Task): readonly number[] {
  if (task.assignees !== undefined && task.assignees !== null) return task.assignees;
  return task.assignee === null || task.assignee === undefined ? [] : [task.assignee];
}

/** The task with new assignees; both keys are set so that either reading agrees. */
export function withAssignees(task: Task, ids: readonly number[]): Task {
  return { ...task, assignees: [...ids], assignee: ids[0] ?? null };
}

/**
 * The task with some keys replaced. Every other key, also one the client does
 * not know, stays as received, because the server expects the whole record back.
 */
export function editTask(task: Task, changes: Partial<Task>): Task {
  return { ...task, ...changes };
}

export function taskTemplate(project: number | null, status: Status = DEFAULT_STATUS): Task {
  return {
    id: 0,
    version: 0,
    project,
    title: "",
    description: "",
    priority: DEFAULT_PRIORITY,
    status,
    assignee: null,
    start_date: null,
    due: null,
    tag: "",
    creator: 0,
    checks: [],
  };
}

export function attachmentsOf(task: Task): NonNullable<Task["attachments"]> {
  return Array.isArray(task.attachments) ? task.attachments : [];
}

/** A guest can only be assigned within the projects it was invited to. */
export function isAssignable(member: Member, project: number | null | undefined): boolean {
  if (project === null || project === undefined) return true;
  if (member.role !== "guest") return true;
  return (member.projects ?? []).includes(project);
}
