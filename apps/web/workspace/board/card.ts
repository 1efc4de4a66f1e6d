import { assigneeIds, type FilterTask } from "../tasks/visibleTasks";

/** Comments per task id: the feed entries of kind "comment". Built once per feed. */
export function commentCounts(feed: readonly { task: number; kind: string }[]): Map<number, number> {
  const counts = new Map<number, number>();
  for (const entry of feed) {
    if (entry.kind === "comment") counts.set(entry.task, (counts.get(entry.task) ?? 0) + 1);
  }
  return counts;
}

export interface Progress {
  done: number;
  total: number;
  /** Filled share of the bar, 0 to 100. */
  percent: number;
}

export function checkProgress(checks: readonly { done: boolean }[]): Progress {
  const done = checks.filter((check) => check.done).length;
  const total = checks.length;
  return { done, total, percent: total === 0 ? 0 : (done / total) * 100 };
}

/** Cards show this many assignee chips; the others are counted in a "+n" chip. */
export const SHOWN_ASSIGNEES = 3;

export interface AssigneeGroup<M> {
  /** The people of the first chips; null for an id without a member in the snapshot. */
  shown: (M | null)[];
  more: number;
  /** The group's accessible name. */
  label: string;
}

export function assigneeGroup<M extends { id: number; name: string }>(
  task: FilterTask,
  members: ReadonlyMap<number, M>,
): AssigneeGroup<M> {
  const people = assigneeIds(task).map((id) => members.get(id) ?? null);
  const names = people.filter((person): person is M => person !== null).map((person) => person.name);
  return {
    shown: people.slice(0, SHOWN_ASSIGNEES),
    more: Math.max(0, people.length - SHOWN_ASSIGNEES),
    label: people.length === 0 ? "Unassigned" : names.join(", "),
  };
}
