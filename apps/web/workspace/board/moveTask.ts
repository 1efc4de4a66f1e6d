import type { Status } from "../../core/records";
import type { RunAction, Task } from "../shell";
import { planMove } from "./lanes";

export interface MoveDeps {
  isViewer: boolean;
  openEditor(task: Task): void;
  runAction: RunAction;
}

/**
 * The status change of a drop or a "Move to…" choice. Nothing moves here: the
 * card changes lane when the snapshot of the answer arrives, and the shell shows
 * "Saved" or the failure's message.
 */
export function moveTask(deps: MoveDeps, task: Task, status: Status): void {
  const plan = planMove(task, status, deps.isViewer);
  if (plan.kind === "edit") deps.openEditor(plan.task);
  else if (plan.kind === "save") void deps.runAction("task", { ...plan.task });
}
