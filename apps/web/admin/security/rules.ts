import type { SecurityAnswer, SecurityRequest, SecurityStep } from "../../core/actions";
import type { CurrentUser } from "../../core/records";

/** Any true value of `me.mfa` counts as on. */
export const twoFactorOn = (mfa: unknown): boolean => Boolean(mfa);

/** Disable while it is on; confirm once a set-up answer gave a proof; else start the set-up. */
export function securityStep(on: boolean, last: SecurityAnswer): SecurityStep {
  if (on) return "disable";
  return last.proof ? "confirm" : "setup";
}

export const PRIMARY_LABEL: Record<SecurityStep, string> = {
  disable: "Disable two-factor authentication",
  confirm: "Confirm setup",
  setup: "Set up two-factor authentication",
};

/** The code field shows while a set-up key waits for its first code, and while two-factor sign-in is on. */
export const asksForCode = (on: boolean, last: SecurityAnswer): boolean => on || Boolean(last.secret);

/** The form's fields, then the last proof (when there is one) and the step. */
export function securityRequest(fields: { password: string; otp?: string }, on: boolean, last: SecurityAnswer): SecurityRequest {
  return {
    password: fields.password,
    ...(fields.otp !== undefined ? { otp: fields.otp } : {}),
    ...(last.proof ? { proof: last.proof } : {}),
    step: securityStep(on, last),
  };
}

/** A finished step: its answer asks for a fresh snapshot, which carries the new status. */
export const finishesStep = (answer: SecurityAnswer): boolean => Boolean(answer.backup || answer.ok);

/** The set-up key as authenticator apps take it: no spaces, no padding. */
export const plainKey = (secret: string): string => secret.replace(/[\s=]/g, "");

/** The set-up key in groups of four characters, to read and type without losing one's place. */
export const groupedKey = (secret: string): string => plainKey(secret).match(/.{1,4}/g)?.join(" ") ?? "";

const ISSUER = "Orbilo";

/** What authenticator apps list the code under: the sign-in address, or the name where the server sent none. */
export function authenticatorAccount(me: Pick<CurrentUser, "name" | "email">): string {
  return typeof me.email === "string" && me.email !== "" ? me.email : me.name;
}

/**
 * The address authenticator apps read from the QR code: issuer and account in the label
 * and the query. SHA-1, six digits and 30 s are the apps' defaults, so they stay out and
 * the code stays small enough to scan easily.
 */
export function otpauthAddress(secret: string, account: string): string {
  const label = `${encodeURIComponent(ISSUER)}:${encodeURIComponent(account)}`;
  const query = new URLSearchParams({ secret: plainKey(secret), issuer: ISSUER });
  return `otpauth://totp/${label}?${query.toString()}`;
}
