import type { Draft, FieldConflict, OutboxEntry } from "../../core/offline";
import { changedFields, mergeTask, withoutFlags } from "../../core/outbox";
import type { Task } from "../../core/records";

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

/**
 * The editor as it opens on a conflict: the other side's task at its version,
 * with the person's changes from `base` on it, their value kept where both changed.
 */
export function conflictWorkingCopy(conflict: ConflictEdit, base: Task | null): Task {
  return withoutFlags(mergeTask(base, conflict.mine, conflict.theirs).task);
}

/**
 * How "Edit" opens a stopped change: the person's version in the editor, saved
 * in the entry's place. A conflict opens on the other side's task with both
 * values to choose from; a task deleted meanwhile opens as a new task to copy
 * from or create again. Other work opens its task, or nothing when it is gone.
 */
export function editOfEntry(entry: OutboxEntry, shown: readonly Task[]): { task: Task; session: EditSession } | null {
  const { change, state } = entry;
  if (change.kind !== "task") {
    const id = change.kind === "delete" ? change.task.id : change.task;
    const task = shown.find((t) => t.id === id);
    return task ? { task, session: { base: task } } : null;
  }
  const mine = withoutFlags(change.task);
  if (state.kind === "conflict") {
    const conflict = { conflicts: state.conflicts, by: state.by, mine, theirs: state.theirs };
    return { task: conflictWorkingCopy(conflict, change.base), session: { base: state.theirs, replaces: entry.seq, conflict } };
  }
  if (state.kind === "gone") {
    const copy: Task = { ...mine, id: 0, version: 0, attachments: [] };
    return { task: copy, session: { base: copy, replaces: entry.seq } };
  }
  return { task: mine, session: { base: change.base ?? mine, replaces: entry.seq } };
}
