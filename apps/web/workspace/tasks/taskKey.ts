/** Prefix of personal tasks, and of tasks whose project is unknown or has no code. */
export const PERSONAL_CODE = "MY";

export interface KeyProject {
  id: number;
  code: string;
}

export interface KeyTask {
  id: number;
  project: number | null;
}

/** The reference shown for a task everywhere: project code, a hyphen and the task id. */
export function taskKey(task: KeyTask, projects: readonly KeyProject[]): string {
  const project = task.project == null ? undefined : projects.find((p) => p.id === task.project);
  return keyFor(task.id, project?.code);
}

/** Same as taskKey, for callers that already resolved the project's code. */
export function keyFor(id: number, code: string | undefined): string {
  // A new task kept on this computer has no number until the server gives it one.
  return `${code ? code : PERSONAL_CODE}-${id < 0 ? "new" : id}`;
}
