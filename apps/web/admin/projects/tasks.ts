import type { Task } from "../../core/records";

/** Every task of the project in the snapshot, whatever the search and filters show. */
export function projectTaskCount(tasks: readonly Task[], project: number): number {
  return tasks.filter((task) => task.project === project).length;
}
