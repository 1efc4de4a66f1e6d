import "./team.css";
import { useDialog, useShellActions, useWorkspace } from "../../workspace/shell";

/** The body of the dialog "Remove member"; Cancel goes back to the team. */
export function RemoveMemberDialog() {
  const { data } = useWorkspace();
  const { memberToRemove } = useDialog();
  const { runAction, openDialog } = useShellActions();
  const member = data.members.find((m) => m.id === memberToRemove);
  return (
    <div className="remove-member">
      <p>Remove {member?.name ?? "this member"} from this workspace? Their assignments will be removed.</p>
      <div className="team-actions">
        <button type="button" className="button" onClick={() => openDialog("Team")}>
          Cancel
        </button>
        {/* Not disabled while another change is saved: the save refuses with its own message. */}
        <button type="button" className="button danger solid" disabled={memberToRemove === null} onClick={() => memberToRemove !== null && void runAction("remove", { person: memberToRemove })}>
          Remove member
        </button>
      </div>
    </div>
  );
}
