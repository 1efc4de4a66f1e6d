import { useDialog, useScope, useShellActions, useWorkspace } from "../../workspace/shell";
import type { RepositoryChoice } from "../projects/form";
import { GitHubHint } from "./ProviderSetupPanel";
import { RepositoryPicker } from "./RepositoryPicker";
import "./git.css";

/** The body of "Link GitHub": pick one of GitHub's repositories for the open project. */
export function LinkGitHubDialog() {
  const { data, busy } = useWorkspace();
  const { scopeProject } = useScope();
  const { githubRepo } = useDialog();
  const { runAction, setGithubRepo } = useShellActions();
  const chosen = githubRepo as RepositoryChoice | null;
  if (!scopeProject) return null;
  const connected = data.connected.includes("github");

  const link = () => {
    if (!chosen) return;
    void runAction("link-github", { project: scopeProject.id, installation: chosen.installation, githubId: chosen.githubId, page: chosen.page });
  };

  return (
    <div className="git-dialog">
      <h3 className="git-dialog-project">{scopeProject.name}</h3>
      {connected ? (
        <>
          <RepositoryPicker space={data.space.id} chosen={chosen} choose={setGithubRepo} clear={() => setGithubRepo(null)} />
          <div className="dialog-actions">
            <button type="button" className="button primary" disabled={busy || !chosen} onClick={link}>
              Link repository
            </button>
          </div>
        </>
      ) : (
        <GitHubHint configured={data.configured} callbacks={data.gitCallbacks} />
      )}
    </div>
  );
}
