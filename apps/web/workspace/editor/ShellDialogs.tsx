import { useShell, type Screens } from "../shell";
import { DeleteTask } from "./DeleteTask";
import { TaskEditor } from "./TaskEditor";
import type { TaskDialogProps } from "./types";

// The task dialogs as the workspace screen shows them, fed from its state.
function useTaskDialogProps(): TaskDialogProps {
  const shell = useShell();
  return {
    snapshot: shell.data,
    working: shell.working,
    updateWorking: shell.setWorking,
    pendingFiles: shell.pendingFiles,
    updatePendingFiles: shell.setPendingFiles,
    inFlight: shell.inFlight,
    taskSaving: shell.taskSaving,
    setTaskSaving: shell.setTaskSaving,
    save: shell.save,
    runAction: shell.runAction,
    setError: shell.setError,
    setNotice: shell.setNotice,
    openDialog: shell.openDialog,
    showNewTask: shell.setFreshTask,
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
