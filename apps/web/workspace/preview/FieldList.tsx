import { ExternalLink } from "lucide-react";
import { AvatarChip } from "../../shared/avatars";
import type { Snapshot, Task } from "../shell";
import { assigneesOf, webAddress } from "../../core/records";
import { dueDateLabel, memberById, projectLabel } from "./details";
import { shortDate } from "../dates";
import { PriorityFlag } from "../chips";

/** The task's fields as label and value pairs. */
export function FieldList({ task, data }: { task: Task; data: Pick<Snapshot, "projects" | "members"> }) {
  const assignees = assigneesOf(task);
  const hasIssue = typeof task.url === "string" && task.url !== "";
  const issueUrl = webAddress(task.url);
  const issueText = `#${typeof task.issue === "number" ? task.issue : ""}`;
  return (
    <dl className="preview-fields">
      <dt>Project</dt>
      <dd>{projectLabel(task.project, data.projects)}</dd>

      <dt>Assignees</dt>
      <dd>
        {assignees.length === 0 ? (
          "Unassigned"
        ) : (
          <ul className="preview-assignees">
            {assignees.map((id, index) => {
              const member = memberById(data.members, id);
              return (
                <li key={`${id}-${index}`}>
                  <AvatarChip person={member ?? null} size="card" />
                  <span>{member?.name ?? ""}</span>
                </li>
              );
            })}
          </ul>
        )}
      </dd>

      <dt>Priority</dt>
      <dd>
        <PriorityFlag className="preview-flag" priority={task.priority} />{" "}
        {task.priority}
      </dd>

      <dt>Start date</dt>
      <dd>{task.start_date ? shortDate(task.start_date) : "No start date"}</dd>

      <dt>Due date</dt>
      <dd>{dueDateLabel(task.due)}</dd>

      {hasIssue && (
        <>
          <dt>Issue</dt>
          <dd>
            {issueUrl ? (
              <a className="preview-issue" href={issueUrl} target="_blank" rel="noopener noreferrer" referrerPolicy="no-referrer">
                {issueText}
                <ExternalLink size={13} aria-hidden="true" />
              </a>
            ) : (
              issueText
            )}
          </dd>
        </>
      )}
    </dl>
  );
}
