import { ServiceError } from "../transport";

/** The HTTP status of a failure the server reported; undefined for any other failure. */
export function statusOf(failure: unknown): number | undefined {
  return failure instanceof ServiceError ? failure.status : undefined;
}

/** The server's machine-readable code of a failure, when it gave one. */
export function codeOf(failure: unknown): string | undefined {
  return failure instanceof ServiceError ? failure.code : undefined;
}

/** A 401: no usable sign-in, so the sign-in screen takes over. */
export function needsSignIn(failure: unknown): boolean {
  return statusOf(failure) === 401;
}

export function messageOf(failure: unknown, fallback: string): string {
  return failure instanceof Error && failure.message !== "" ? failure.message : fallback;
}
