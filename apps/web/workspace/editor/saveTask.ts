import { attachmentForm, type Save, type SaveOptions } from "../../core/actions";
import type { Task } from "../../core/records";
import { isQueued } from "../../core/session";

export const SAVE_FALLBACK = "Unable to save changes.";
export const MISSING_SAVED_TASK = "Reopen the task to upload its attachments.";

export interface SaveSteps {
  save: Save;
  task: Task;
  flags: { readonly createIssue: boolean; readonly updateIssue: boolean };
  files: readonly File[];
  /** What the outbox should know of the task save: where editing began, the entry it does again. */
  options?: SaveOptions;
  /** The task itself went through; from here a failure reads "Task saved. …". */
  onTaskSaved(): void;
  /** The saved task becomes the working copy before its files go up. */
  onWorkingCopy(task: Task): void;
  /** After each upload: the files still to send. */
  onFilesLeft(files: File[]): void;
}

/**
 * `taskId` and `task`: the saved task, when the answer names it and carries it.
 * `kept`: some of the work could not reach the server and waits on this computer to be sent.
 */
export type SaveOutcome =
  | { readonly ok: true; readonly taskId?: number; readonly task?: Task; readonly kept: boolean }
  | { readonly ok: false; readonly message: string };

export function failureMessage(failure: unknown): string {
  const message = failure instanceof Error ? failure.message : (failure as { message?: unknown } | null)?.message;
  return typeof message === "string" && message !== "" ? message : SAVE_FALLBACK;
}

/**
 * Saves the task, then uploads the pending files to it one after another.
 * Each file leaves the list only once its upload succeeded, so after a
 * failure the rest stay pending and the next save continues with them.
 */
export async function saveTask(steps: SaveSteps): Promise<SaveOutcome> {
  let saved = false;
  try {
    const body = { ...steps.task, ...steps.flags };
    const answer = await (steps.options ? steps.save("task", body, steps.options) : steps.save("task", body));
    saved = true;
    let kept = isQueued(answer);
    steps.onTaskSaved();
    const taskId = answer.savedTaskId;
    // An answer without the snapshot (a stand-in server's) still counts as saved.
    const task = answer.tasks?.find((t) => t.id === answer.savedTaskId);
    if (steps.files.length === 0) return { ok: true, taskId, task, kept };

    if (!task) throw new Error(MISSING_SAVED_TASK);
    steps.onWorkingCopy(task);

    const left = [...steps.files];
    while (left.length > 0) {
      kept = isQueued(await steps.save("upload-attachment", attachmentForm(task.id, left[0]!))) || kept;
      left.shift();
      steps.onFilesLeft([...left]);
    }
    return { ok: true, taskId, task, kept };
  } catch (failure) {
    const message = failureMessage(failure);
    return { ok: false, message: saved ? `Task saved. ${message}` : message };
  }
}
