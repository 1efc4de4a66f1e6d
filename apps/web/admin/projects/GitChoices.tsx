import type { ReactNode } from "react";
import { providerName, type Provider, type Snapshot } from "../../core/records";
import { GitHubHint } from "../git";
import { TextField } from "../forms";
import { REPO_PATTERN, providerOf, withLinking, type GitChoice, type RepositoryChoice, type Visibility } from "./form";

export interface PickerProps {
  chosen: RepositoryChoice | null;
  choose(choice: RepositoryChoice): void;
}

interface Props {
  git: GitChoice;
  onChange(git: GitChoice): void;
  /** A repository was picked for linking; the form may rename the project after it. */
  onPick(choice: RepositoryChoice): void;
  snapshot: Pick<Snapshot, "connected" | "configured" | "gitCallbacks">;
  openIntegrations(): void;
  /** The GitHub repository picker; linking is offered only where one is given. */
  picker?: (props: PickerProps) => ReactNode;
}

/** The owner's Git choices of a new project: link an existing GitHub repository, or create one. */
export function GitChoices({ git, onChange, onPick, snapshot, openIntegrations, picker }: Props) {
  const { connected, configured, gitCallbacks } = snapshot;
  const github = connected.includes("github");
  const provider = providerOf(git, connected);

  return (
    <div className="git-choices">
      {github && picker && (
        <label className="check-field">
          <input type="checkbox" checked={git.linking} onChange={(event) => onChange(withLinking(git, event.target.checked))} />
          Link existing GitHub repository
        </label>
      )}
      {github && picker && git.linking && picker({ chosen: git.chosen, choose: onPick })}
      {!github && <GitHubHint configured={configured} callbacks={gitCallbacks} />}

      {!git.linking &&
        (connected.length > 0 ? (
          <label className="check-field">
            <input type="checkbox" checked={git.create} onChange={(event) => onChange({ ...git, create: event.target.checked })} />
            Create Git repository
          </label>
        ) : (
          <button type="button" className="button" onClick={openIntegrations}>
            Connect a Git provider
          </button>
        ))}

      {git.create && !git.linking && (
        <div className="repo-box">
          <label className="admin-field">
            <span className="admin-label">Provider</span>
            <select name="provider" value={provider ?? ""} onChange={(event) => onChange({ ...git, provider: event.target.value as Provider })}>
              {connected.map((each) => (
                <option key={each} value={each}>
                  {providerName(each)}
                </option>
              ))}
            </select>
          </label>
          <TextField
            label="Owner and repository"
            name="repo"
            required
            placeholder="corvane/booking-api"
            pattern={REPO_PATTERN}
            autoComplete="off"
            spellCheck={false}
            value={git.repo}
            onChange={(event) => onChange({ ...git, repo: event.target.value })}
          />
          <label className="admin-field">
            <span className="admin-label">Visibility</span>
            <select name="visibility" value={git.visibility} onChange={(event) => onChange({ ...git, visibility: event.target.value as Visibility })}>
              <option value="private">Private</option>
              <option value="public">Public</option>
            </select>
          </label>
          <p className="muted-text repo-note">Members can post selected tasks and updates to this repository.</p>
        </div>
      )}
    </div>
  );
}
