import { Plus, Star, UserPlus } from "lucide-react";
import { visibleMembers } from "../tasks/people";
import { AvatarChip } from "../../shared/avatars";
import { useArrangement, useScope, useShellActions, useWorkspace } from "./context";
import "./Heading.css";

const GROUP_SIZE = 4;

export function Heading() {
  const { data, isOwner, isViewer } = useWorkspace();
  const { scopeProject, scopeTitle } = useScope();
  const { stars } = useArrangement();
  const { toggleStar, openDialog, newTask } = useShellActions();
  const members = visibleMembers(data.members, scopeProject?.id);
  const starred = scopeProject ? stars.includes(scopeProject.id) : false;
  const others = members.length - GROUP_SIZE;

  return (
    <div className="heading">
      <div className="heading-title">
        <h1>{scopeTitle}</h1>
        {scopeProject && (
          <button
            type="button"
            className={starred ? "icon-button star-button starred" : "icon-button star-button"}
            aria-label="Favorite project"
            aria-pressed={starred}
            title="Favorite project"
            onClick={() => toggleStar(scopeProject.id)}
          >
            <Star size={18} aria-hidden="true" />
          </button>
        )}
      </div>
      <div className="heading-actions">
        <div className="member-group">
          <button type="button" className="member-chips" aria-label="View team" title="View team" onClick={() => openDialog("Team")}>
            {members.slice(0, GROUP_SIZE).map((member) => (
              <AvatarChip key={member.id} person={member} size="group" />
            ))}
            {others > 0 && <span className="avatar avatar-group more-chip">+{others}</span>}
          </button>
          {isOwner && (
            <button type="button" className="button" onClick={() => openDialog("Team")}>
              <UserPlus size={16} aria-hidden="true" />
              <span>Invite member</span>
            </button>
          )}
        </div>
        {!isViewer && (
          <button type="button" className="button primary" onClick={() => newTask()}>
            <Plus size={16} aria-hidden="true" />
            <span>Add task</span>
          </button>
        )}
      </div>
    </div>
  );
}
