// What the invitation form shows after the service answered `invite-project`.

export const DELIVERY_FAILED = "Delivery failed for the addresses above. Retry or check the mail settings.";
export const SEND_FAILED = "Unable to send invitations.";

export interface InviteOutcome {
  /** The addresses to retry become the chips again. */
  chips: string[];
  status: string;
  error: string;
}

/** "Invitations sent: {sent}." and "Already have access: {addresses}.", each only when there is something to say, joined by one space. */
export function statusText(sent: number, existing: readonly string[]): string {
  const parts = [sent !== 0 ? `Invitations sent: ${sent}.` : "", existing.length > 0 ? `Already have access: ${existing.join(", ")}.` : ""];
  return parts.join(" ");
}

function addresses(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : [];
}

export function inviteOutcome(answer: unknown): InviteOutcome {
  const fields = (answer ?? {}) as { sent?: unknown; existing?: unknown; failed?: unknown };
  const sent = typeof fields.sent === "number" ? fields.sent : 0;
  const failed = addresses(fields.failed);
  return { chips: failed, status: statusText(sent, addresses(fields.existing)), error: failed.length > 0 ? DELIVERY_FAILED : "" };
}
