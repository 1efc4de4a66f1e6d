import type { Snapshot, Task } from "../../core/records";

/** The snapshot's copy of the task being edited, once it has been saved. */
export function liveTask(snapshot: Snapshot, task: Task): Task | undefined {
  return task.id > 0 ? snapshot.tasks.find((t) => t.id === task.id) : undefined;
}
