import type { FeedEntry, Member, Snapshot, Task } from "../shell";
import { memberById } from "./details";

export interface InboxEntry {
  entry: FeedEntry;
  task: Task;
  author: Member | undefined;
}

/** The feed entries whose task is still in the snapshot, in feed order, with their task and author. */
export function inboxEntries(data: Pick<Snapshot, "feed" | "tasks" | "members">): InboxEntry[] {
  const tasks = new Map(data.tasks.map((task) => [task.id, task]));
  const entries: InboxEntry[] = [];
  for (const entry of data.feed) {
    const task = tasks.get(entry.task);
    if (task) entries.push({ entry, task, author: memberById(data.members, entry.author) });
  }
  return entries;
}
