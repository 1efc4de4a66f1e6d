import { AvatarChip } from "../../shared/avatars";
import type { Snapshot, Task } from "../shell";
import { entryTime } from "./details";
import { inboxEntries } from "./inbox";

/** The workspace's activity, one button per entry whose task still exists. */
export function InboxList({ data, openEditor }: { data: Pick<Snapshot, "feed" | "tasks" | "members">; openEditor(task: Task): void }) {
  if (data.feed.length === 0) return <p className="muted-text">Activity will appear when you create or update a task.</p>;
  return (
    <ul className="inbox-list">
      {inboxEntries(data).map(({ entry, task, author }) => (
        <li key={entry.id}>
          <button type="button" className="inbox-entry" onClick={() => openEditor(task)}>
            <AvatarChip person={author ?? null} />
            <span className="inbox-text">
              <strong className="inbox-task">{task.title}</strong>
              <span className="inbox-line">
                {author?.name ?? ""} · {entry.body}
              </span>
              <small className="inbox-time">{entryTime(entry.created_at)}</small>
            </span>
          </button>
        </li>
      ))}
    </ul>
  );
}
