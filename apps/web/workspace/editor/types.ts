import type { Save } from "../../core/actions";
import type { Drafts } from "../../core/session";
import type { EditSession } from "../tasks/editSession";
import type { RunAction, Snapshot, Task } from "../shell";

export type { RunAction };

/** What the task dialogs take from the workspace screen. */
export interface TaskDialogProps {
  snapshot: Snapshot;
  /** The working copy; every control writes into it through `updateWorking`. */
  working: Task;
  updateWorking(update: (task: Task) => Task): void;
  pendingFiles: readonly File[];
  updatePendingFiles(update: (files: readonly File[]) => File[]): void;
  /** Where editing began, the waiting change it does again, a conflict to settle, unsaved work to offer back. */
  editing: EditSession;
  updateEditing(update: (session: EditSession) => EditSession): void;
  drafts: Drafts;
  inFlight: boolean;
  taskSaving: boolean;
  setTaskSaving(saving: boolean): void;
  save: Save;
  runAction: RunAction;
  setError(message: string): void;
  setNotice(text: string): void;
  /** Switches to another dialog, or closes the open one with "". */
  openDialog(name: "" | "Task" | "Delete task"): void;
  /** Points the views at a task that was just created. */
  showNewTask?(taskId: number): void;
  /** Where a download address is opened; the page itself by default. */
  navigate?(url: string): void;
}
