import { useId } from "react";
import { AvatarChip } from "../../shared/avatars";
import { useShellActions, useWorkspace } from "../../workspace/shell";

/** Everyone in the workspace, in snapshot order; owners may take anyone but themselves out. */
export function MemberList() {
  const { data, isOwner } = useWorkspace();
  const { openDialog, setMemberToRemove } = useShellActions();
  const heading = useId();
  return (
    <section className="team-section" aria-labelledby={heading}>
      <h3 id={heading}>Workspace team</h3>
      <p className="team-hint">Members can edit all shared projects. Viewers can read them. Guests only see invited projects. Personal tasks stay private.</p>
      <ul className="member-rows">
        {data.members.map((member) => {
          const nameId = `${heading}-${member.id}`;
          return (
            <li key={member.id} className="member-row">
              <AvatarChip person={member} />
              <span className="member-text">
                <span id={nameId} className="member-name">
                  {member.name}
                </span>
                <small className="member-role">{member.role}</small>
              </span>
              {isOwner && member.id !== data.me.id && (
                <button
                  type="button"
                  className="button danger small"
                  aria-describedby={nameId}
                  onClick={() => {
                    setMemberToRemove(member.id);
                    openDialog("Remove member");
                  }}
                >
                  Remove
                </button>
              )}
            </li>
          );
        })}
      </ul>
    </section>
  );
}
