import { providerName, webAddress } from "../../core/records";
import { ProviderIcon, useScope, useShellActions, useWorkspace } from "../../workspace/shell";
import "./git.css";

/** The body of "Repository": the open project's link, its state, and what can be done about it. */
export function RepositoryDialog() {
  const { isOwner, busy } = useWorkspace();
  const { scopeProject: project } = useScope();
  const { runAction, openDialog } = useShellActions();
  if (!project?.provider) return null;
  const state = [project.sync ?? "", project.error ?? ""].filter(Boolean).join(" ");
  // Only a web address becomes a link: the page must never follow a script address it was sent.
  const repositoryUrl = webAddress(project.url);

  return (
    <div className="git-dialog">
      <div className="repository-row">
        <ProviderIcon provider={project.provider} />
        <span>{project.repo ?? providerName(project.provider)}</span>
      </div>
      {state && <p className="muted-text">{state}</p>}
      {repositoryUrl && (
        <a href={repositoryUrl} target="_blank" rel="noopener noreferrer">
          Open repository ↗
        </a>
      )}
      {isOwner && project.sync === "failed" && (
        <button type="button" className="button primary" disabled={busy} onClick={() => void runAction("retry", { id: project.id, kind: "project" })}>
          Retry creation
        </button>
      )}
      <button type="button" className="link-button" onClick={() => openDialog("Integrations")}>
        Manage integrations
      </button>
    </div>
  );
}
