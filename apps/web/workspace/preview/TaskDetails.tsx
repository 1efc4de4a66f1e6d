import { Circle, CircleCheck } from "lucide-react";
import { DescriptionView } from "../richtext";
import type { Attachment } from "../../core/records";
import type { Snapshot, Task } from "../shell";
import { Activity, AttachmentList } from "../editor";
import { checklistHeading } from "./details";
import { FieldList } from "./FieldList";
import { StatusChip, TagChip } from "../chips";

/** Everything the preview shows of a task that is in the snapshot: downloads only, no comment form. */
export function TaskDetails({
  task,
  data,
  inFlight,
  onDownload,
}: {
  task: Task;
  data: Pick<Snapshot, "projects" | "members" | "feed">;
  inFlight: boolean;
  onDownload(attachment: Attachment): void;
}) {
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

      <AttachmentList className="preview-section" task={task} inFlight={inFlight} onDownload={onDownload} />
      <Activity className="preview-section" snapshot={data} task={task.id} inFlight={inFlight} />
    </>
  );
}
