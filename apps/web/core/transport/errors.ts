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

export function isServiceError(error: unknown, status?: number): error is ServiceError {
  return error instanceof ServiceError && (status === undefined || error.status === status);
}

export const SIGN_IN_TEXT = "Please sign in.";
export const INVALID_ANSWER_TEXT = "The server returned an empty or invalid response. Please try again.";
export const INCOMPLETE_SIGN_IN_TEXT = "The server returned an incomplete sign-in response.";

export function requestFailedText(status: number): string {
  return `Request failed (HTTP ${status}). Please try again.`;
}
