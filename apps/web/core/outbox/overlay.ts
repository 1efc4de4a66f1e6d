import type { FeedEntry, Snapshot, Task } from "../records";
import type { OutboxEntry } from "../offline";
import { isStopped, taskOf } from "./order";

/** How a card shows work of its task that the server does not have yet. */
export type PendingMark = "waiting" | "stopped";

/** The task without the issue options a save carries beside it. */
export function withoutFlags(task: Task & { createIssue?: boolean; updateIssue?: boolean }): Task {
  const rest: Record<string, unknown> = { ...task };
  delete rest.createIssue;
  delete rest.updateIssue;
  return rest as unknown as Task;
}

/**
 * The snapshot as the person expects to see it: the server's, with the work
 * still in the outbox applied over it in order. Only the view changes; the
 * snapshot the server sent stays as it was. A task deleted meanwhile stays gone.
 */
export function applyOutbox(snapshot: Snapshot, entries: readonly OutboxEntry[]): Snapshot {
  const mine = entries.filter((entry) => entry.space === snapshot.space.id && entry.state.kind !== "gone");
  if (mine.length === 0) return snapshot;
  let tasks: Task[] = [...snapshot.tasks];
  let feed: FeedEntry[] = [...snapshot.feed];
  const replace = (id: number, update: (task: Task) => Task) => {
    tasks = tasks.map((task) => (task.id === id ? update(task) : task));
  };
  for (const entry of mine) {
    const { change } = entry;
    const id = taskOf(entry);
    if (change.kind === "task") {
      const task = withoutFlags(change.task);
      if (change.task.id === 0) tasks.push({ ...task, id, creator: snapshot.me.id, version: 0 });
      else replace(id, (held) => ({ ...task, attachments: held.attachments }));
    } else if (change.kind === "delete") {
      tasks = tasks.filter((task) => task.id !== id);
    } else if (change.kind === "comment") {
      feed = [{ id: -entry.seq, task: id, kind: "comment", author: snapshot.me.id, body: change.body, created_at: new Date(entry.createdAt).toISOString() }, ...feed];
    } else {
      const attachment = { id: -entry.seq, name: change.file.name, uploader: snapshot.me.id };
      replace(id, (task) => ({ ...task, attachments: [...(task.attachments ?? []), attachment] }));
    }
  }
  return { ...snapshot, tasks, feed };
}

/** The tasks with work in the outbox, and whether any of it is stopped. */
export function pendingMarks(entries: readonly OutboxEntry[]): ReadonlyMap<number, PendingMark> {
  const marks = new Map<number, PendingMark>();
  for (const entry of entries) {
    if (entry.state.kind === "gone") continue;
    const task = taskOf(entry);
    if (isStopped(entry)) marks.set(task, "stopped");
    else if (!marks.has(task)) marks.set(task, "waiting");
  }
  return marks;
}
