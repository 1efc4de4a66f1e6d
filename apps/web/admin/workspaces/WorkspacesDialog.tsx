import { Check } from "lucide-react";
import { useState } from "react";
import { spaceRoleLabel } from "../../core/records";
import { useShellActions, useWorkspace } from "../../workspace/shell";
import { initials } from "../../shared/avatars";
import { TextField } from "../forms";
import { canRemoveWorkspace, removalOf } from "./rules";
import "./workspaces.css";

/** The service refuses longer names too. */
const SPACE_NAME_MAX = 70;

/** The body of the dialog "Workspaces": switch, delete or leave, create, join. */
export function WorkspacesDialog() {
  const { data, busy } = useWorkspace();
  const { runAction, openDialog, setSpaceToRemove } = useShellActions();
  const [name, setName] = useState("");
  const [code, setCode] = useState("");
  const removable = canRemoveWorkspace(data.spaces);

  return (
    <div className="workspaces-dialog">
      <ul className="admin-list" aria-label="Your workspaces">
        {data.spaces.map((space) => {
          const open = space.id === data.space.id;
          const removal = removalOf(space);
          return (
            <li key={space.id} className="space-entry">
              <button
                type="button"
                className="space-choice"
                aria-current={open ? "true" : undefined}
                disabled={busy}
                onClick={() => void runAction("state", { space: space.id })}
              >
                <span className="workspace-mark" aria-hidden="true">
                  {initials(space.name)}
                </span>
                <span className="space-name">{space.name}</span>
                <span className={space.role === "owner" ? "space-badge owner" : "space-badge"}>{spaceRoleLabel(space.role)}</span>
                {open && <Check className="space-check" size={17} aria-hidden="true" />}
              </button>
              <button
                type="button"
                className="button danger small"
                aria-label={`${removal.label} workspace ${space.name}`}
                disabled={busy || !removable}
                onClick={() => {
                  setSpaceToRemove(space.id);
                  openDialog(removal.dialog);
                }}
              >
                {removal.label}
              </button>
            </li>
          );
        })}
      </ul>
      {data.spaces.length === 1 && <p className="muted-text space-minimum">Keep at least one workspace. Create or join another first.</p>}

      <hr className="section-rule" />
      {/* Not disabled while another change is saved: the save itself refuses, and says so. */}
      <form
        className="inline-form"
        onSubmit={(event) => {
          event.preventDefault();
          void runAction("space", { name });
        }}
      >
        <TextField label="New workspace" required maxLength={SPACE_NAME_MAX} value={name} onChange={(event) => setName(event.target.value)} />
        <button type="submit" className="button primary">
          Create workspace
        </button>
      </form>
      <form
        className="inline-form join-form"
        onSubmit={(event) => {
          event.preventDefault();
          void runAction("join", { code });
        }}
      >
        <TextField label="Invitation code" required autoComplete="off" spellCheck={false} value={code} onChange={(event) => setCode(event.target.value)} />
        <button type="submit" className="button primary">
          Join
        </button>
      </form>
    </div>
  );
}
