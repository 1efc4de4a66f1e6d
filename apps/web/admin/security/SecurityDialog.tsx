import { useShellActions, useWorkspace } from "../../workspace/shell";
import { DeviceList } from "./DeviceList";
import { TwoFactorPanel } from "./TwoFactorPanel";
import { authenticatorAccount, twoFactorOn } from "./rules";
import "./security.css";

/** The body of the dialog "Security": two-factor sign-in, then the signed-in devices. */
export function SecurityDialog() {
  const { data } = useWorkspace();
  // Failures go to the dialog's own alert line, at its foot, where nothing above the pointer moves.
  const { setError } = useShellActions();
  const on = twoFactorOn(data.me.mfa);
  return (
    <div className="security-dialog">
      <h3>Authenticator app · {on ? "Enabled" : "Off"}</h3>
      <TwoFactorPanel on={on} account={authenticatorAccount(data.me)} report={setError} />
      <hr className="section-rule" />
      <DeviceList report={setError} />
    </div>
  );
}
