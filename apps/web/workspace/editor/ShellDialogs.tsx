import type { Dispatch, SetStateAction } from "react";
import type { Save } from "../../core/actions";
import type { Snapshot, Task } from "../../core/records";
import { useShell, type Screens } from "../shell";
import { DeleteTask } from "./DeleteTask";
import { TaskEditor } from "./TaskEditor";
import type { RunAction, TaskDialogProps } from "./types";

// The screen holds the snapshot as the session decoded it and the working copy
// and pending files in React state; its own types name fewer keys, so the
// editor reads them through the record types.
function useTaskDialogProps(): TaskDialogProps {
  const shell = useShell();
  return {
    snapshot: shell.data as unknown as Snapshot,
    working: shell.working as unknown as Task,
    updateWorking: shell.setWorking as unknown as Dispatch<SetStateAction<Task>>,
    pendingFiles: shell.pendingFiles,
    updatePendingFiles: shell.setPendingFiles as unknown as Dispatch<SetStateAction<readonly File[]>>,
    inFlight: shell.inFlight,
    taskSaving: shell.taskSaving,
    setTaskSaving: shell.setTaskSaving,
    save: shell.save as unknown as Save,
    runAction: shell.runAction as unknown as RunAction,
    setError: shell.setError,
    setNotice: shell.setNotice,
    openDialog: shell.openDialog,
  };
}

/** The body of the dialog "Task". */
export function TaskDialog() {
  return <TaskEditor {...useTaskDialogProps()} />;
}

/** The body of the dialog "Delete task". */
export function DeleteTaskDialog() {
  return <DeleteTask {...useTaskDialogProps()} />;
}

/** The dialog bodies of this folder, by dialog name. */
export const taskDialogs = { Task: TaskDialog, "Delete task": DeleteTaskDialog } satisfies Screens["dialogs"];
