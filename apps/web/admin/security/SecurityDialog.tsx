import { useState } from "react";
import { useWorkspace } from "../../workspace/shell";
import { DeviceList } from "./DeviceList";
import { TwoFactorPanel } from "./TwoFactorPanel";
import { authenticatorAccount, twoFactorOn } from "./rules";
import "./security.css";

/** The body of the dialog "Security": two-factor sign-in, then the signed-in devices. */
export function SecurityDialog() {
  const { data } = useWorkspace();
  const [error, setError] = useState("");
  const on = twoFactorOn(data.me.mfa);
  return (
    <div className="security-dialog">
      <h3>Authenticator app · {on ? "Enabled" : "Off"}</h3>
      {error && (
        <p className="alert" role="alert">
          {error}
        </p>
      )}
      <TwoFactorPanel on={on} account={authenticatorAccount(data.me)} report={setError} />
      <hr className="section-rule" />
      <DeviceList report={setError} />
    </div>
  );
}
