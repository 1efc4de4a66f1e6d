import { ArrowRight } from "lucide-react";
import { useEffect, useId, useRef, useState, type FormEvent, type ReactNode } from "react";
import { BrandMark } from "../../core/session/BrandMark";
import { sendLogin } from "../../core/session/login";
import { asksForCode, failureText, minPasswordLength, passwordTooShort } from "./rules";
import "./signin.css";

interface Props {
  /** Called after a successful sign-in; loads the workspace. */
  ready: () => void;
}

/** Signs a user in, registers a new one with a workspace, and asks for the two-factor code. */
export function SignIn({ ready }: Props) {
  const [register, setRegister] = useState(false);
  const [verifying, setVerifying] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");
  const busyRef = useRef(false);
  const id = useId();
  const min = minPasswordLength(register);
  const password = useRef<HTMLInputElement>(null);

  // minLength alone only holds for text the user typed; a custom validity also
  // covers filled-in values and the switch from sign-in to register.
  const checkPassword = () => {
    const input = password.current;
    if (input) input.setCustomValidity(input.value.length >= min || input.value === "" ? "" : passwordTooShort(min));
  };
  useEffect(checkPassword);

  const submit = async (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    if (busyRef.current) return;
    const form = event.currentTarget;
    const fields: Record<string, string> = {};
    for (const [name, value] of new FormData(form)) if (typeof value === "string") fields[name] = value;
    busyRef.current = true;
    setBusy(true);
    try {
      await sendLogin(fields, register);
      ready();
    } catch (failure) {
      if (asksForCode(failure, { register, verifying })) {
        setVerifying(true);
        setError("");
      } else {
        setError(failureText(failure));
      }
    } finally {
      busyRef.current = false;
      setBusy(false);
    }
  };

  const switchMode = () => {
    setRegister(!register);
    setVerifying(false);
    setError("");
  };

  // New credentials make the pending code meaningless: the next submit is a plain sign-in.
  const editCredentials = () => {
    if (!verifying) return;
    setVerifying(false);
    setError("");
  };

  const primary = register ? "Create account" : verifying ? "Verify and sign in" : "Sign in";
  return (
    <main className="auth">
      <form className="auth-card signin" onSubmit={submit}>
        <BrandMark />
        <h1>{register ? "Create your workspace" : "Welcome back"}</h1>
        {register && (
          <Field key="name" label="Your name" id={`${id}-name`}>
            <input id={`${id}-name`} name="name" type="text" autoComplete="name" required />
          </Field>
        )}
        {register && (
          <Field key="workspace" label="Workspace name" id={`${id}-workspace`}>
            <input id={`${id}-workspace`} name="workspace" type="text" placeholder="My Workspace" maxLength={70} />
          </Field>
        )}
        <Field key="email" label="Email" id={`${id}-email`}>
          <input id={`${id}-email`} name="email" type="email" autoComplete="email" required onChange={editCredentials} />
        </Field>
        <Field key="password" label="Password" id={`${id}-password`}>
          <input
            id={`${id}-password`}
            name="password"
            type="password"
            autoComplete={register ? "new-password" : "current-password"}
            placeholder={register ? `At least ${min} characters` : undefined}
            required
            minLength={min}
            ref={password}
            onChange={() => {
              checkPassword();
              editCredentials();
            }}
          />
        </Field>
        {verifying && (
          <Field key="otp" label="Verification code" id={`${id}-otp`}>
            <input
              id={`${id}-otp`}
              name="otp"
              type="text"
              placeholder="Authenticator or recovery code"
              autoComplete="one-time-code"
              required
            />
          </Field>
        )}
        {error !== "" && (
          <p role="alert" className="auth-alert">
            {error}
          </p>
        )}
        <button type="submit" className="auth-primary" disabled={busy}>
          {primary}
          <ArrowRight aria-hidden="true" size={16} />
        </button>
        <button type="button" className="auth-link" onClick={switchMode} disabled={busy}>
          {register ? "Already registered? Sign in" : "New here? Create an account"}
        </button>
      </form>
    </main>
  );
}

function Field({ label, id, children }: { label: string; id: string; children: ReactNode }) {
  return (
    <div className="auth-field">
      <label htmlFor={id}>{label}</label>
      {children}
    </div>
  );
}
