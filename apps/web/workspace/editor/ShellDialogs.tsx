import { useDraft, useShellActions, useWorkspace, type Screens } from "../shell";
import { DeleteTask } from "./DeleteTask";
import { TaskEditor } from "./TaskEditor";
import type { TaskDialogProps } from "./types";

// The task dialogs as the workspace screen shows them, fed from its state.
function useTaskDialogProps(): TaskDialogProps {
  const { data, inFlight, save, drafts } = useWorkspace();
  const { working, pendingFiles, taskSaving, editing } = useDraft();
  const actions = useShellActions();
  return {
    snapshot: data,
    working,
    updateWorking: actions.setWorking,
    pendingFiles,
    updatePendingFiles: actions.setPendingFiles,
    inFlight,
    taskSaving,
    setTaskSaving: actions.setTaskSaving,
    editing,
    updateEditing: actions.updateEditing,
    drafts,
    save,
    runAction: actions.runAction,
    setError: actions.setError,
    setNotice: actions.setNotice,
    openDialog: actions.openDialog,
    showNewTask: actions.setFreshTask,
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
