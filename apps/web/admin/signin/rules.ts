import { codeOf, messageOf, statusOf } from "../../core/session/failures";

/** The two-factor step is asked for with this exact message or the code below. */
export const VERIFICATION_MESSAGE = "Enter a fresh authenticator code or your recovery code.";
export const VERIFICATION_CODE = "verification_required";

export function minPasswordLength(register: boolean): number {
  return register ? 6 : 1;
}

export function passwordTooShort(min: number): string {
  return `Use at least ${min} characters.`;
}

export interface Mode {
  readonly register: boolean;
  readonly verifying: boolean;
}

/** Whether a failed `login` asks for the verification code rather than reporting an error. */
export function asksForCode(failure: unknown, { register, verifying }: Mode): boolean {
  if (register || verifying || statusOf(failure) !== 422) return false;
  return codeOf(failure) === VERIFICATION_CODE || (failure as Error).message === VERIFICATION_MESSAGE;
}

export function failureText(failure: unknown): string {
  return messageOf(failure, "Unable to sign in.");
}
