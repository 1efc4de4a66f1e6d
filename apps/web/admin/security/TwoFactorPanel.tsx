import { useState, type ClipboardEvent, type FormEvent } from "react";
import { sendDirect, type SecurityAnswer } from "../../core/actions";
import { messageOf } from "../../core/session";
import { useShellActions } from "../../workspace/shell";
import { CopyButton, TextField } from "../forms";
import { SetupQr } from "./SetupQr";
import { PRIMARY_LABEL, asksForCode, finishesStep, groupedKey, plainKey, securityRequest, securityStep } from "./rules";

const FALLBACK = "The security settings could not be changed. Please try again.";

interface Props {
  on: boolean;
  account: string;
  /** The dialog's shared alert line; the empty text clears it. */
  report(message: string): void;
}

/** Setting up, confirming and disabling two-factor sign-in: one form through every step. */
export function TwoFactorPanel({ on, account, report }: Props) {
  const { runAction, setNotice } = useShellActions();
  const [last, setLast] = useState<SecurityAnswer>({});
  const [busy, setBusy] = useState(false);
  const [password, setPassword] = useState("");
  const [otp, setOtp] = useState("");
  const withCode = asksForCode(on, last);

  if (last.backup) return <RecoveryCode code={last.backup} onCopied={() => setNotice("Copied")} report={report} />;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    setBusy(true);
    report("");
    try {
      const answer = await sendDirect("security", securityRequest({ password, ...(withCode ? { otp } : {}) }, on, last));
      setLast(answer);
      setOtp("");
      if (finishesStep(answer)) void runAction("state", {}, () => setNotice("Security updated"));
    } catch (failure) {
      report(messageOf(failure, FALLBACK));
    } finally {
      setBusy(false);
    }
  };

  return (
    <form className="security-form" onSubmit={(event) => void submit(event)}>
      <TextField
        label="Current password"
        type="password"
        name="password"
        required
        autoComplete="current-password"
        value={password}
        onChange={(event) => setPassword(event.target.value)}
      />
      {last.secret && (
        <div className="setup-key">
          <p className="muted-text">Enter this setup key in your authenticator, then confirm the six-digit code within ten minutes.</p>
          <SetupQr secret={last.secret} account={account} />
          <div className="code-row">
            <TextField
              label="Setup key"
              name="secret"
              readOnly
              value={groupedKey(last.secret)}
              className="code-text"
              onFocus={(event) => event.target.select()}
              onCopy={(event) => copyPlain(event, plainKey(last.secret!))}
            />
            <CopyButton text={plainKey(last.secret)} label="Copy key" onCopied={() => setNotice("Copied")} report={report} />
          </div>
        </div>
      )}
      {withCode && (
        <TextField
          // Appears with the set-up key: the code is what to type next.
          autoFocus={Boolean(last.secret)}
          label="Authenticator code"
          name="otp"
          required
          autoComplete="one-time-code"
          inputMode="numeric"
          value={otp}
          onChange={(event) => setOtp(event.target.value)}
        />
      )}
      <button type="submit" className="button primary" disabled={busy}>
        {PRIMARY_LABEL[securityStep(on, last)]}
      </button>
    </form>
  );
}

// The groups are for the eye; a copy of the field, whole or in part, leaves out their spaces.
function copyPlain(event: ClipboardEvent<HTMLInputElement>, key: string) {
  const field = event.currentTarget;
  const start = field.selectionStart ?? 0;
  const end = field.selectionEnd ?? field.value.length;
  const chosen = start === end ? key : field.value.slice(start, end).replace(/\s/g, "");
  event.clipboardData.setData("text/plain", chosen);
  event.preventDefault();
}

function RecoveryCode({ code, onCopied, report }: { code: string; onCopied(): void; report(message: string): void }) {
  return (
    <div className="recovery-code">
      <p>Save this one-time recovery code somewhere safe. Using it at sign-in disables two-factor authentication.</p>
      <div className="code-row">
        <TextField label="Recovery code" readOnly value={code} className="code-text" onFocus={(event) => event.target.select()} />
        <CopyButton text={code} label="Copy code" onCopied={onCopied} report={report} />
      </div>
    </div>
  );
}
