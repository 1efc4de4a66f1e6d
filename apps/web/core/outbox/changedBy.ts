import type { Snapshot } from "../records";

/** Who else last changed the task, as the workspace's activity tells; "someone else" when it does not. */
export function changedBy(snapshot: Snapshot, taskId: number): string {
  // The feed is newest first; comments are no change to the task's fields.
  const note = snapshot.feed.find((entry) => entry.task === taskId && entry.kind !== "comment" && entry.author !== snapshot.me.id);
  const member = note && snapshot.members.find((m) => m.id === note.author);
  return member?.name ?? "someone else";
}
