/** A failure the server reported, or one the transport found in an answer. */
export class ServiceError extends Error {
  override name = "ServiceError";
  readonly status: number;
  readonly code?: string;

  constructor(message: string, status: number, code?: string) {
    super(message);
    this.status = status;
    if (code !== undefined) this.code = code;
  }
}

/**
 * No answer arrived at all: the connection was refused or cut, or the server went
 * silent. Unlike a Service error the server may or may not have carried the
 * action out. The web view's own text ("Failed to fetch", "Load failed") stays in
 * the cause; people read plain words.
 */
export class NoAnswerError extends Error {
  override name = "NoAnswerError";

  constructor(message: string, cause?: unknown) {
    super(message, cause === undefined ? undefined : { cause });
  }
}

export function isNoAnswer(error: unknown): error is NoAnswerError {
  return error instanceof NoAnswerError;
}

export function isServiceError(error: unknown, status?: number): error is ServiceError {
  return error instanceof ServiceError && (status === undefined || error.status === status);
}

export const NO_ANSWER_TEXT = "Orbilo can't reach the server. Check your connection and try again.";
export const SIGN_IN_TEXT = "Please sign in.";
export const INVALID_ANSWER_TEXT = "The server returned an empty or invalid response. Please try again.";
export const INCOMPLETE_SIGN_IN_TEXT = "The server returned an incomplete sign-in response.";

export function requestFailedText(status: number): string {
  return `Request failed (HTTP ${status}). Please try again.`;
}
