import { Circle, CircleCheck } from "lucide-react";
import { DescriptionView } from "../richtext";
import type { Snapshot, Task } from "../shell/types";
import { ActivityList } from "./ActivityList";
import { AttachmentList, type AttachmentRow } from "./AttachmentList";
import { checklistHeading, entriesOf } from "./details";
import { FieldList } from "./FieldList";
import { StatusChip, TagChip } from "../chips";

export function attachmentsOf(task: Task): AttachmentRow[] {
  return Array.isArray(task.attachments) ? (task.attachments as AttachmentRow[]) : [];
}

/** Everything the preview shows of a task that is in the snapshot. */
export function TaskDetails({
  task,
  data,
  inFlight,
  onDownload,
}: {
  task: Task;
  data: Pick<Snapshot, "projects" | "members" | "feed">;
  inFlight: boolean;
  onDownload(attachment: AttachmentRow): void;
}) {
  const attachments = attachmentsOf(task);
  const entries = entriesOf(data.feed, task.id);
  return (
    <>
      <h2 className="preview-title">{task.title}</h2>
      <div className="preview-chips">
        <StatusChip status={task.status} />
        {task.tag !== "" && <TagChip tag={task.tag} />}
      </div>
      <FieldList task={task} data={data} />
      <DescriptionView task={task} />

      {task.checks.length > 0 && (
        <section className="preview-section" aria-label="Checklist">
          <h3>{checklistHeading(task.checks)}</h3>
          <ul className="preview-checks">
            {task.checks.map((check, index) => (
              <li key={index} className={check.done ? "done" : undefined}>
                {check.done ? (
                  <CircleCheck size={16} className="check-icon" aria-label="Done" />
                ) : (
                  <Circle size={16} className="check-icon" aria-label="Open" />
                )}
                <span className="check-text">{check.text}</span>
              </li>
            ))}
          </ul>
        </section>
      )}

      {attachments.length > 0 && (
        <section className="preview-section" aria-label="Attachments">
          <h3>Attachments</h3>
          <AttachmentList attachments={attachments} disabled={inFlight} onDownload={onDownload} />
        </section>
      )}

      {entries.length > 0 && (
        <section className="preview-section" aria-label="Activity">
          <h3>Activity</h3>
          <ActivityList entries={entries} members={data.members} />
        </section>
      )}
    </>
  );
}
