import type { Save } from "../../core/actions";
import { editTask, type Task } from "../../core/records";
import { KEPT_NOTICE } from "../../core/session";
import { saveTask } from "../editor/saveTask";
import type { TaskDates } from "./rules";

/** What a reschedule takes from the workspace screen: the save and the toast. */
export interface RescheduleDeps {
  save: Save;
  /** Locks the screen's other saves while this one runs, as the editor's save does. */
  setTaskSaving(saving: boolean): void;
  setError(message: string): void;
  setNotice(text: string): void;
}

/** `task`: the saved record from the answer, when it carries one. */
export type Rescheduled = { readonly ok: true; readonly task?: Task } | { readonly ok: false };

// A date change leaves a linked issue as it is, as the editor does while its box is unticked.
const NO_ISSUE_CHANGE = { createIssue: false, updateIssue: false } as const;
const nothing = () => undefined;

/**
 * Saves the task with new dates through the editor's task save: the same body
 * (the whole record with the change), "Saved" on success, the outbox's notice when
 * the work is kept on this computer to be sent, and the failure's message in the
 * toast otherwise. The record the move started from is the outbox's base, as the
 * editor's is where its editing began.
 */
export async function saveDates(deps: RescheduleDeps, task: Task, dates: TaskDates): Promise<Rescheduled> {
  deps.setError("");
  deps.setTaskSaving(true);
  const outcome = await saveTask({
    save: deps.save,
    task: editTask(task, { start_date: dates.start_date, due: dates.due }),
    flags: NO_ISSUE_CHANGE,
    files: [],
    options: { base: task },
    onTaskSaved: nothing,
    onWorkingCopy: nothing,
    onFilesLeft: nothing,
  });
  deps.setTaskSaving(false);
  if (!outcome.ok) {
    deps.setError(outcome.message);
    return { ok: false };
  }
  deps.setNotice(outcome.kept ? KEPT_NOTICE : "Saved");
  return { ok: true, task: outcome.task };
}
