import { keyFor } from "./taskKey";
import { ALL_TASKS, MY_TASKS, type Scope } from "./scope";

export const SORTS = ["Default", "Due date", "Priority"] as const;
export type Sort = (typeof SORTS)[number];

const PRIORITY_ORDER = ["High", "Medium", "Low"];
// Undated tasks compare as this day, which follows every real Day string.
const NO_DUE = "9999";

export interface FilterTask {
  id: number;
  project: number | null;
  title: string;
  description?: string | null;
  tag?: string | null;
  priority: string;
  due?: string | null;
  assignee?: number | null;
  assignees?: readonly number[] | null;
}

export interface FilterSnapshot<T extends FilterTask> {
  me: { id: number };
  projects: readonly { id: number; code: string }[];
  members: readonly { id: number; name: string }[];
  tasks: readonly T[];
}

export interface TaskQuery {
  scope: Scope;
  /** Empty for any priority. */
  priority: string;
  /** Empty for anyone, "null" for unassigned, else a member id in decimal. */
  assignee: string;
  search: string;
  sort: Sort;
}

export const EMPTY_QUERY: Omit<TaskQuery, "scope"> = { priority: "", assignee: "", search: "", sort: "Default" };

/** The task's assignees: `assignees` when the record has that key, else the single `assignee`. */
export function assigneeIds(task: FilterTask): readonly number[] {
  if (task.assignees != null) return task.assignees;
  return task.assignee == null ? [] : [task.assignee];
}

export function filtersActive(query: Pick<TaskQuery, "priority" | "assignee">): boolean {
  return query.priority !== "" || query.assignee !== "";
}

/** The tasks every view renders: scope, filters, search, then a stable sort. */
export function visibleTasks<T extends FilterTask>(data: FilterSnapshot<T>, query: TaskQuery): T[] {
  const inScope = scopeFilter(query.scope, data.me.id);
  const byAssignee = assigneeFilter(query.assignee);
  const matches = searchFilter(query.search, data);
  const kept = data.tasks.filter(
    (task) => inScope(task) && (query.priority === "" || task.priority === query.priority) && byAssignee(task) && matches(task),
  );
  return sortTasks(kept, query.sort);
}

function scopeFilter(scope: Scope, meId: number): (task: FilterTask) => boolean {
  if (scope === MY_TASKS) return (task) => assigneeIds(task).includes(meId);
  if (scope === ALL_TASKS) return () => true;
  return (task) => task.project === scope;
}

function assigneeFilter(value: string): (task: FilterTask) => boolean {
  if (value === "") return () => true;
  if (value === "null") return (task) => assigneeIds(task).length === 0;
  const id = Number(value);
  return (task) => assigneeIds(task).includes(id);
}

function searchFilter(search: string, data: FilterSnapshot<FilterTask>): (task: FilterTask) => boolean {
  if (search === "") return () => true;
  const needle = search.toLowerCase();
  const codes = new Map(data.projects.map((p) => [p.id, p.code]));
  const names = new Map(data.members.map((m) => [m.id, m.name]));
  return (task) => {
    const code = task.project == null ? undefined : codes.get(task.project);
    const pieces = [keyFor(task.id, code), task.title ?? "", task.tag ?? "", task.description ?? ""];
    for (const id of assigneeIds(task)) pieces.push(names.get(id) ?? "");
    return pieces.join(" ").toLowerCase().includes(needle);
  };
}

/** Array.prototype.sort is stable, so equal tasks keep snapshot order. */
export function sortTasks<T extends FilterTask>(tasks: T[], sort: Sort): T[] {
  if (sort === "Priority") return tasks.sort((a, b) => PRIORITY_ORDER.indexOf(a.priority) - PRIORITY_ORDER.indexOf(b.priority));
  if (sort === "Due date") {
    return tasks.sort((a, b) => {
      const x = a.due || NO_DUE;
      const y = b.due || NO_DUE;
      return x < y ? -1 : x > y ? 1 : 0;
    });
  }
  return tasks;
}
