import { useArrangement, useShellActions, useWorkspace, type Screens, type Task, type ViewProps } from "../shell";
import type { Status } from "../../core/records";
import { Board } from "./Board";
import { moveTask } from "./moveTask";
import { TaskList } from "./TaskList";

// The two views as the shell's view area mounts them: visible tasks in, the
// screen's state and operations from the shell.

function useViewOperations() {
  const { data, isViewer, inFlight, outbox } = useWorkspace();
  const { freshTask } = useArrangement();
  const shell = useShellActions();
  return {
    data,
    pending: outbox.marks,
    isViewer,
    inFlight,
    reveal: freshTask,
    openTask: shell.openTask,
    cancelPendingClick: shell.cancelPendingClick,
    moveTask: (task: Task, status: Status) => moveTask({ isViewer, openEditor: shell.openEditor, runAction: shell.runAction }, task, status),
    newTask: (status: Status) => shell.newTask(status),
  };
}

export function BoardView({ tasks }: ViewProps) {
  return <Board tasks={tasks} {...useViewOperations()} />;
}

export function ListView({ tasks }: ViewProps) {
  return <TaskList tasks={tasks} {...useViewOperations()} />;
}

/** The views of this folder, by view name. */
export const boardViews = { Board: BoardView, List: ListView } satisfies Screens["views"];
