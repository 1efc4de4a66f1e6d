import { assigneesOf, type Task } from "../records";
import { TASK_FIELDS, type FieldConflict, type TaskBody, type TaskField } from "../offline";

/** A field's value for comparing; the pairs that travel together are read as one. */
export function fieldValue(task: Task, field: TaskField): unknown {
  if (field === "assignees") return assigneesOf(task);
  if (field === "description") return task.description ?? "";
  return task[field] ?? null;
}

/** The keys a field writes on the wire. */
function fieldKeys(field: TaskField): readonly (keyof Task)[] {
  if (field === "assignees") return ["assignees", "assignee"];
  if (field === "description") return ["description", "description_html"];
  return [field];
}

export function sameValue(a: unknown, b: unknown): boolean {
  return a === b || JSON.stringify(a) === JSON.stringify(b);
}

/** The fields in which `task` differs from `base`. */
export function changedFields(base: Task, task: Task): TaskField[] {
  return TASK_FIELDS.filter((field) => !sameValue(fieldValue(base, field), fieldValue(task, field)));
}

/** `target` with the field copied from `source`, every key of it. */
export function takeField<T extends Task>(target: T, source: Task, field: TaskField): T {
  const copy: Record<string, unknown> = { ...(target as object) };
  for (const key of fieldKeys(field)) {
    if (key in source) copy[key] = source[key];
    else delete copy[key];
  }
  return copy as T;
}

export interface Merge {
  /** The server's task with this person's changes on it, at the server's version. */
  readonly task: TaskBody;
  readonly conflicts: readonly FieldConflict[];
}

/**
 * A field-by-field three-way merge. A field only this person changed (from
 * `base`, the task as editing began) takes their value; one only the server's
 * side changed keeps the server's; one both changed to different values is a
 * conflict, and keeps this person's value until they choose.
 */
export function mergeTask(base: Task | null, mine: TaskBody, theirs: Task): Merge {
  let task: TaskBody = { ...theirs, createIssue: mine.createIssue, updateIssue: mine.updateIssue };
  const conflicts: FieldConflict[] = [];
  // Without a base every difference may be someone else's: each one is the person's to choose.
  for (const field of changedFields(base ?? theirs, mine)) {
    const value = fieldValue(mine, field);
    const other = fieldValue(theirs, field);
    const theirsMoved = base === null || !sameValue(other, fieldValue(base, field));
    if (theirsMoved && !sameValue(other, value)) conflicts.push({ field, mine: value, theirs: other });
    task = takeField(task, mine, field);
  }
  if (mine.createIssue === undefined) delete (task as { createIssue?: boolean }).createIssue;
  if (mine.updateIssue === undefined) delete (task as { updateIssue?: boolean }).updateIssue;
  return { task: { ...task, version: theirs.version }, conflicts };
}
