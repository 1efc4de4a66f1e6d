import { Building, ChevronRight, GitBranch, LogOut, ShieldCheck, type LucideIcon } from "lucide-react";
import { type DialogName, useShellActions, useWorkspace } from "../../workspace/shell";
import { ProfileSection } from "../profile";
import "./settings.css";

const ROWS: readonly { label: string; dialog: DialogName; icon: LucideIcon }[] = [
  { label: "Workspaces", dialog: "Workspaces", icon: Building },
  { label: "Integrations", dialog: "Integrations", icon: GitBranch },
  { label: "Security and devices", dialog: "Security", icon: ShieldCheck },
];

/** The body of the dialog "Settings": the person, the account's other dialogs, signing out. */
export function SettingsDialog() {
  const { inFlight } = useWorkspace();
  const { runAction, openDialog } = useShellActions();
  // The sign-in screen replaces the workspace once the sign-out is through.
  const signOut = (all: boolean) => void runAction("logout", all ? { all: true } : {}, () => {});
  return (
    <div className="settings-dialog">
      <ProfileSection />
      <div className="settings-rows">
        {ROWS.map(({ label, dialog, icon: Icon }) => (
          <button key={label} type="button" className="settings-row" onClick={() => openDialog(dialog)}>
            <Icon size={18} aria-hidden="true" />
            <span>{label}</span>
            <ChevronRight className="settings-chevron" size={17} aria-hidden="true" />
          </button>
        ))}
        <button type="button" className="settings-row" disabled={inFlight} onClick={() => signOut(false)}>
          <LogOut size={18} aria-hidden="true" />
          <span>Sign out</span>
        </button>
      </div>
      <button type="button" className="button danger full" disabled={inFlight} onClick={() => signOut(true)}>
        Sign out all devices
      </button>
    </div>
  );
}
