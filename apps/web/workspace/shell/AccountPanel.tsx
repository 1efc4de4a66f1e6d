import { LogOut } from "lucide-react";
import { AvatarChip } from "../../admin/avatars";
import { useShell } from "./ShellContext";

/** The account's name and sign-out, shown in Settings until the full settings land there. */
export function AccountPanel() {
  const { data, runAction, inFlight } = useShell();
  return (
    <div className="account-panel">
      <div className="account-person">
        <AvatarChip person={data.me} size="profile" />
        <div>
          <strong>{data.me.name}</strong>
          <span>{data.me.email}</span>
        </div>
      </div>
      <button type="button" className="button" disabled={inFlight} onClick={() => void runAction("logout", {}, () => {})}>
        <LogOut size={16} aria-hidden="true" />
        <span>Sign out</span>
      </button>
    </div>
  );
}
