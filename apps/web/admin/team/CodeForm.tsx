import { useId, useState, type FormEvent } from "react";
import { useDialog, useShellActions, useWorkspace } from "../../workspace/shell";
import { CopyButton } from "../forms";

const NO_CODE = "Unable to save changes.";

type CodeRole = "member" | "viewer";

/** A one-time code for the whole workspace, handed over privately and redeemed in Workspaces → Join. */
export function CodeForm() {
  const { inFlight } = useWorkspace();
  const { inviteCode } = useDialog();
  const { runAction, setInviteCode, setNotice, setError } = useShellActions();
  const [role, setRole] = useState<CodeRole>("member");
  const ids = { role: useId(), code: useId() };

  const create = (event: FormEvent) => {
    event.preventDefault();
    void runAction("invite", { role }, (answer) => {
      const code = (answer as { code?: unknown } | null)?.code;
      if (typeof code === "string" && code) setInviteCode(code);
      else setError(NO_CODE);
    });
  };

  return (
    <form className="team-section code-form" onSubmit={create}>
      <label className="team-label" htmlFor={ids.role}>
        Workspace invitation code (all projects)
      </label>
      <div className="team-row">
        <select id={ids.role} name="role" className="team-select" value={role} onChange={(event) => setRole(event.target.value as CodeRole)}>
          <option value="member">Member</option>
          <option value="viewer">Viewer</option>
        </select>
        <button type="submit" className="button primary" disabled={inFlight}>
          Create invitation code
        </button>
      </div>
      {inviteCode && (
        <>
          <p className="team-hint">Share privately. Redeem once within 48 hours in Workspaces → Join.</p>
          <div className="team-row">
            <input
              id={ids.code}
              className="code-field"
              aria-label="Invitation code"
              readOnly
              value={inviteCode}
              onFocus={(event) => event.currentTarget.select()}
            />
            <CopyButton text={inviteCode} label="Copy code" onCopied={() => setNotice("Copied")} report={setError} />
          </div>
        </>
      )}
    </form>
  );
}
