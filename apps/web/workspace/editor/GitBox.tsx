import { ExternalLink, RotateCw } from "lucide-react";
import { webAddress, type Project, type Task } from "../../core/records";
import { ProviderIcon } from "../shell";
import { LINK_PENDING_TEXT, RECONNECT_TEXT, updateIssueLabel, type GitOffer } from "./gitBox";

export interface IssueTicks {
  createIssue: boolean;
  updateIssue: boolean;
}

type Props = {
  project: Project;
  task: Task;
  offer: GitOffer;
  ticks: IssueTicks;
  onTick(ticks: IssueTicks): void;
  /** Offered to owners while the stored task's last change failed to reach the provider. */
  onRetry?: () => void;
};

/** The linked repository of the task's project and the one choice it offers for the issue. */
export function GitBox({ project, task, offer, ticks, onTick, onRetry }: Props) {
  // Only a web address becomes a link: the page must never follow a script address it was sent.
  const issueUrl = webAddress(task.url);
  return (
    <section className="git-box" aria-label="Git issue">
      <div className="git-row">
        <ProviderIcon provider={project.provider ?? ""} />
        <span className="git-repo">
          {project.repo ?? ""}
          {task.issue !== undefined && task.issue !== null ? ` #${task.issue}` : ""}
        </span>
        {issueUrl && (
          <a className="icon-button small" href={issueUrl} target="_blank" rel="noreferrer" aria-label="Open issue" title="Open issue">
            <ExternalLink size={14} aria-hidden="true" />
          </a>
        )}
      </div>
      <Offer offer={offer} task={task} ticks={ticks} onTick={onTick} />
      {task.sync === "failed" && <p className="git-error">{task.error}</p>}
      {onRetry && (
        <button type="button" className="button small" onClick={onRetry}>
          <RotateCw size={14} aria-hidden="true" />
          Retry saved change
        </button>
      )}
    </section>
  );
}

function Offer({ offer, task, ticks, onTick }: Pick<Props, "offer" | "task" | "ticks" | "onTick">) {
  switch (offer.kind) {
    case "link-pending":
      return <p className="git-note">{LINK_PENDING_TEXT}</p>;
    case "reconnect":
      return <p className="git-note">{RECONNECT_TEXT}</p>;
    case "sync-pending":
      return <p className="git-note">{offer.text}</p>;
    case "update":
      return (
        <label className="check-row">
          <input
            type="checkbox"
            name="updateIssue"
            checked={ticks.updateIssue}
            onChange={(e) => onTick({ ...ticks, updateIssue: e.target.checked })}
          />
          <span>{updateIssueLabel(task.status)}</span>
        </label>
      );
    case "create":
      return (
        <label className="check-row">
          <input
            type="checkbox"
            name="createIssue"
            checked={ticks.createIssue}
            onChange={(e) => onTick({ ...ticks, createIssue: e.target.checked })}
          />
          <span>Create issue with this title and description</span>
        </label>
      );
  }
}
