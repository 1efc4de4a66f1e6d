import { Building, ChevronRight, GitBranch, LogOut, ShieldCheck, type LucideIcon } from "lucide-react";
import { type DialogName, useShellActions, useWorkspace } from "../../workspace/shell";
import { useState } from "react";
import { signOutQuestion } from "../../workspace/tasks/waiting";
import { ProfileSection } from "../profile";
import { NotificationSwitch } from "./NotificationSwitch";
import "./settings.css";

const ROWS: readonly { label: string; dialog: DialogName; icon: LucideIcon }[] = [
  { label: "Workspaces", dialog: "Workspaces", icon: Building },
  { label: "Integrations", dialog: "Integrations", icon: GitBranch },
  { label: "Security and devices", dialog: "Security", icon: ShieldCheck },
];

/** The body of the dialog "Settings": the person, the account's other dialogs, signing out. */
export function SettingsDialog() {
  const { inFlight, outbox, forgetAccount } = useWorkspace();
  const { runAction, openDialog } = useShellActions();
  // Which sign-out waits for the answer to "Sign out and discard them?".
  const [asking, setAsking] = useState<boolean | null>(null);
  const waiting = outbox.entries.length;
  // The sign-in screen replaces the workspace once the sign-out is through; what
  // this account kept on this computer goes with it.
  const signOut = (all: boolean) => void runAction("logout", all ? { all: true } : {}, () => void forgetAccount().catch(() => undefined));
  const ask = (all: boolean) => (waiting > 0 ? setAsking(all) : signOut(all));
  if (asking !== null) {
    return (
      <div className="settings-dialog">
        <p className="settings-question">{signOutQuestion(waiting)}</p>
        <div className="settings-answers">
          <button type="button" className="button" onClick={() => setAsking(null)}>
            Cancel
          </button>
          <button type="button" className="button danger solid" disabled={inFlight} onClick={() => signOut(asking)}>
            Sign out
          </button>
        </div>
      </div>
    );
  }
  return (
    <div className="settings-dialog">
      <ProfileSection />
      <div className="settings-rows">
        <NotificationSwitch />
        {ROWS.map(({ label, dialog, icon: Icon }) => (
          <button key={label} type="button" className="settings-row" onClick={() => openDialog(dialog)}>
            <Icon size={18} aria-hidden="true" />
            <span>{label}</span>
            <ChevronRight className="settings-chevron" size={17} aria-hidden="true" />
          </button>
        ))}
        <button type="button" className="settings-row" disabled={inFlight} onClick={() => ask(false)}>
          <LogOut size={18} aria-hidden="true" />
          <span>Sign out</span>
        </button>
      </div>
      <button type="button" className="button danger full" disabled={inFlight} onClick={() => ask(true)}>
        Sign out all devices
      </button>
    </div>
  );
}
