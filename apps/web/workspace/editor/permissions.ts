import type { Attachment, Snapshot, Task } from "../../core/records";

export function isViewer(snapshot: Snapshot): boolean {
  return snapshot.space.role === "viewer";
}

export function isOwner(snapshot: Snapshot): boolean {
  return snapshot.space.role === "owner";
}

/** A saved task may be deleted by its creator, and any saved task by an owner. */
export function canDeleteTask(snapshot: Snapshot, task: Task): boolean {
  if (task.id <= 0 || isViewer(snapshot)) return false;
  return isOwner(snapshot) || task.creator === snapshot.me.id;
}

/** An attachment may be removed by its uploader or an owner. */
export function canRemoveAttachment(snapshot: Snapshot, attachment: Attachment): boolean {
  if (isViewer(snapshot)) return false;
  return isOwner(snapshot) || attachment.uploader === snapshot.me.id;
}

/** The snapshot's copy of the task being edited, once it has been saved. */
export function liveTask(snapshot: Snapshot, task: Task): Task | undefined {
  return task.id > 0 ? snapshot.tasks.find((t) => t.id === task.id) : undefined;
}
