import "./team.css";
import { useWorkspace } from "../../workspace/shell";
import { CodeForm } from "./CodeForm";
import { InviteForm } from "./InviteForm";
import { MemberList } from "./MemberList";

/** The body of the dialog "Team": invitations for owners, then everyone in the workspace. */
export function TeamDialog() {
  const { data, isOwner } = useWorkspace();
  return (
    <div className="team">
      {isOwner && data.projects.length > 0 && <InviteForm />}
      <MemberList />
      {isOwner && <CodeForm />}
    </div>
  );
}
