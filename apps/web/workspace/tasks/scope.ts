export const MY_TASKS = "My tasks";
export const ALL_TASKS = "All tasks";

/** "My tasks", "All tasks" or the id of one project. */
export type Scope = typeof MY_TASKS | typeof ALL_TASKS | number;

export function isProjectScope(scope: Scope): scope is number {
  return typeof scope === "number";
}

/** The scope a workspace opens on: its first project, or "My tasks" without one. */
export function initialScope(projects: readonly { id: number }[]): Scope {
  return projects[0]?.id ?? MY_TASKS;
}
