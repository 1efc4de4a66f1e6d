import { useState, type FormEvent, type ReactNode } from "react";
import type { Space } from "../../core/records";
import { useDialog, useShellActions, useWorkspace } from "../../workspace/shell";
import { TextField } from "../forms";
import { canRemoveWorkspace, deleteSpaceRequest, leaveSpaceRequest } from "./rules";
import "./workspaces.css";

/** The workspace picked in "Workspaces", while the user still belongs to it. */
function useSpaceToRemove(): Space | undefined {
  const { data } = useWorkspace();
  const { spaceToRemove } = useDialog();
  return data.spaces.find((space) => space.id === spaceToRemove);
}

/** The body of the dialog "Delete workspace": the owner types the name to confirm. */
export function DeleteWorkspaceDialog() {
  const { data } = useWorkspace();
  const { runAction, openDialog, setNotice } = useShellActions();
  const space = useSpaceToRemove();
  const [typed, setTyped] = useState("");
  if (!space) return <Gone />;

  const submit = () =>
    runAction("delete-space", { ...deleteSpaceRequest(space.id, data.space.id, typed) }, () => {
      openDialog("");
      setNotice("Workspace deleted");
    });
  return (
    <Confirmation confirm="Delete permanently" onSubmit={submit}>
      <p className="dialog-text">
        Permanently delete <strong>{space.name}</strong> for everyone? All projects, shared and personal tasks, attachments, invitations and Git connections in
        this workspace will be removed. External repositories will stay intact.
      </p>
      <TextField label={`Type ${space.name} to confirm`} required autoComplete="off" spellCheck={false} value={typed} onChange={(event) => setTyped(event.target.value)} />
    </Confirmation>
  );
}

/** The body of the dialog "Leave workspace". */
export function LeaveWorkspaceDialog() {
  const { data } = useWorkspace();
  const { runAction, openDialog, setNotice } = useShellActions();
  const space = useSpaceToRemove();
  if (!space) return <Gone />;

  const submit = () =>
    runAction("leave-space", { ...leaveSpaceRequest(space.id, data.space.id) }, () => {
      openDialog("");
      setNotice("You left the workspace");
    });
  return (
    <Confirmation confirm="Leave workspace" onSubmit={submit}>
      <p className="dialog-text">
        Leave <strong>{space.name}</strong>? You’ll lose access to its projects and personal tasks. Your assignments will be removed. Other members will keep
        access.
      </p>
    </Confirmation>
  );
}

function Gone() {
  return <p className="dialog-text">This workspace is no longer available.</p>;
}

/** The text, Cancel back to "Workspaces" and the red confirm button, held back below two workspaces. */
function Confirmation({ confirm, onSubmit, children }: { confirm: string; onSubmit: () => Promise<void>; children: ReactNode }) {
  const { data, busy } = useWorkspace();
  const { openDialog } = useShellActions();
  const allowed = canRemoveWorkspace(data.spaces);
  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (allowed) void onSubmit();
  };
  return (
    <form className="admin-form" onSubmit={submit}>
      {children}
      <div className="dialog-actions">
        <button type="button" className="button" disabled={busy} onClick={() => openDialog("Workspaces")}>
          Cancel
        </button>
        <button type="submit" className="button danger solid confirm-delete" disabled={busy || !allowed}>
          {confirm}
        </button>
      </div>
    </form>
  );
}
