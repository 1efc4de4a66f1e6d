import type { Draft, FieldConflict, TaskField } from "../../core/offline";
import { changedFields, fieldValue, mergeTask, takeField, withoutFlags } from "../../core/outbox";
import { assigneesOf, type Snapshot, type Task } from "../../core/records";

/** A waiting change whose fields someone else changed too, being settled in the editor. */
export interface ConflictEdit {
  readonly conflicts: readonly FieldConflict[];
  /** Who changed the task meanwhile. */
  readonly by: string;
  /** The person's version and the server's, to take each field from. */
  readonly mine: Task;
  readonly theirs: Task;
}

/** What the editor knows of the work it holds, beyond the working copy. */
export interface EditSession {
  /** The task as the editor opened it: edits are what differs from it. */
  readonly base: Task;
  /** The outbox entry this editing does again; it goes once the save is sent or kept. */
  readonly replaces?: number;
  readonly conflict?: ConflictEdit;
  /** Unsaved work found for this task, offered back with "Restore unsaved changes?". */
  readonly offer?: Draft;
}

/** Whether closing the editor now would lose work: edited fields, or files chosen and not sent. */
export function hasUnsavedEdits(base: Task, working: Task, files: readonly File[]): boolean {
  return files.length > 0 || changedFields(base, working).length > 0;
}

/** The working copy with one conflicting field taken from the person's or the other side's version. */
export function chooseSide(working: Task, conflict: ConflictEdit, field: TaskField, side: "mine" | "theirs"): Task {
  return takeField(working, side === "mine" ? conflict.mine : conflict.theirs, field);
}

/** Which side a conflicting field now holds. */
export function sideOf(working: Task, conflict: ConflictEdit, field: TaskField): "mine" | "theirs" | null {
  const value = JSON.stringify(fieldValue(working, field));
  if (value === JSON.stringify(fieldValue(conflict.mine, field))) return "mine";
  if (value === JSON.stringify(fieldValue(conflict.theirs, field))) return "theirs";
  return null;
}

export const FIELD_LABELS: Record<TaskField, string> = {
  title: "Title",
  description: "Description",
  status: "Status",
  priority: "Priority",
  assignees: "Assignees",
  start_date: "Start date",
  due: "Due date",
  tag: "Label",
  checks: "Checklist",
  project: "Project",
};

/** A field's value in words, for choosing between two of them. */
export function fieldText(task: Task, field: TaskField, snapshot: Pick<Snapshot, "members" | "projects">): string {
  switch (field) {
    case "assignees": {
      const names = assigneesOf(task).map((id) => snapshot.members.find((m) => m.id === id)?.name ?? "").filter(Boolean);
      return names.length ? names.join(", ") : "Unassigned";
    }
    case "checks":
      return task.checks.length ? task.checks.map((c) => `${c.done ? "☑" : "☐"} ${c.text}`).join(", ") : "No items";
    case "project":
      return snapshot.projects.find((p) => p.id === task.project)?.name ?? "Personal";
    case "start_date":
    case "due":
      return task[field] ?? "None";
    default: {
      const text = String(fieldValue(task, field) ?? "");
      return text === "" ? "Empty" : text;
    }
  }
}

/**
 * The editor as it opens on a conflict: the other side's task at its version,
 * with the person's changes from `base` on it, their value kept where both changed.
 */
export function conflictWorkingCopy(conflict: ConflictEdit, base: Task | null): Task {
  return withoutFlags(mergeTask(base, conflict.mine, conflict.theirs).task);
}
