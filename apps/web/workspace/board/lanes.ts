import { STATUSES, type Status } from "../../core/records";

// Lanes that stay on the board even when empty; the others show only while a
// visible task has their status.
const FIXED_LANES: readonly Status[] = ["To Do", "In Progress", "In Review", "Done"];

export interface Lane<T> {
  status: Status;
  tasks: T[];
}

/**
 * One lane per status in status order, each with its tasks in the order given.
 * A task whose status is not in the vocabulary has no lane to stand in.
 */
export function boardLanes<T extends { status: string }>(tasks: readonly T[]): Lane<T>[] {
  const byStatus = new Map<string, T[]>(STATUSES.map((status) => [status, []]));
  for (const task of tasks) byStatus.get(task.status)?.push(task);
  return STATUSES.filter((status) => FIXED_LANES.includes(status) || byStatus.get(status)!.length > 0).map((status) => ({
    status,
    tasks: byStatus.get(status)!,
  }));
}

/** The task id carried as plain text by a drag, or null when the text is not one. */
export function draggedTaskId(text: string): number | null {
  const trimmed = text.trim();
  return /^\d+$/.test(trimmed) ? Number(trimmed) : null;
}

/** The visible task a drop refers to; a drop from anywhere else finds none. */
export function droppedTask<T extends { id: number }>(text: string, visible: readonly T[]): T | undefined {
  const id = draggedTaskId(text);
  return id === null ? undefined : visible.find((task) => task.id === id);
}

export type Move<T> =
  | { kind: "none" }
  /** A task linked to an issue opens in the editor, so the user decides about the issue. */
  | { kind: "edit"; task: T }
  | { kind: "save"; task: T };

/** What moving a task to a status does: nothing, open the editor, or save the whole record. */
export function planMove<T extends { status: string }>(task: T, status: Status | "", isViewer: boolean): Move<T> {
  if (!status || status === task.status || isViewer) return { kind: "none" };
  const moved = { ...task, status };
  return linkedIssue(task) !== null ? { kind: "edit", task: moved } : { kind: "save", task: moved };
}

/** The number of the task's linked Git issue, or null when it has none. */
export function linkedIssue(task: object): number | null {
  const issue = (task as { issue?: unknown }).issue;
  return typeof issue === "number" ? issue : null;
}
