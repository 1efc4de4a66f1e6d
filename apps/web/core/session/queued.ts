import type { OutboxEntry } from "../offline";
import { taskOf } from "../outbox";
import type { Snapshot } from "../records";

// Answers of saves whose work waits in the outbox; they hold no server's word.
const queuedAnswers = new WeakSet<object>();

/**
 * The answer a save gives when its work went into the outbox: for a task save,
 * the shown snapshot with the work on it and the task's id (a new task's stands
 * in until the server gives one), so the caller goes on as after a save.
 */
export function markQueued(action: string, entry: OutboxEntry, shown: Snapshot): unknown {
  const answer = action === "task" ? { ...shown, savedTaskId: taskOf(entry) } : {};
  queuedAnswers.add(answer);
  return answer;
}

/** Marks an answer as one of work kept in the outbox. */
export function markAnswerQueued(answer: object): void {
  queuedAnswers.add(answer);
}

/** Whether a save's work was kept on this computer to be sent later, rather than sent. */
export function isQueued(answer: unknown): boolean {
  return typeof answer === "object" && answer !== null && queuedAnswers.has(answer);
}

/** The notice for work kept on this computer. */
export const KEPT_NOTICE = "Saved on this computer. Orbilo will send it when the server can be reached.";
