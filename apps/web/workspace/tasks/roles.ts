import type { Attachment, Snapshot, Task } from "../../core/records";

// What the user's role in the open workspace allows; the server enforces the
// same rules, these only decide what the screen offers.

export interface Permissions {
  isOwner: boolean;
  isViewer: boolean;
  /** Members and owners; viewers and guests create no projects. */
  canCreateProject: boolean;
}

export function permissionsFor(role: string): Permissions {
  return {
    isOwner: role === "owner",
    isViewer: role === "viewer",
    canCreateProject: role !== "viewer" && role !== "guest",
  };
}

/** The role as shown under the user's name: first letter capitalised. */
export function roleLabel(role: string): string {
  return role.charAt(0).toUpperCase() + role.slice(1);
}

/** A saved task may be deleted by its creator, and any saved task by an owner. */
export function canDeleteTask(snapshot: Snapshot, task: Task): boolean {
  const { isOwner, isViewer } = permissionsFor(snapshot.space.role);
  if (task.id <= 0 || isViewer) return false;
  return isOwner || task.creator === snapshot.me.id;
}

/** An attachment may be removed by its uploader or an owner. */
export function canRemoveAttachment(snapshot: Snapshot, attachment: Attachment): boolean {
  const { isOwner, isViewer } = permissionsFor(snapshot.space.role);
  if (isViewer) return false;
  return isOwner || attachment.uploader === snapshot.me.id;
}
