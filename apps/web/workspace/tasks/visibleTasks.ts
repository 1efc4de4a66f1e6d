import { assigneesOf, type Snapshot, type Task } from "../../core/records";
import { keyFor } from "./taskKey";
import { ALL_TASKS, MY_TASKS, type Scope } from "./scope";

export const SORTS = ["Default", "Due date", "Priority"] as const;
export type Sort = (typeof SORTS)[number];

const PRIORITY_ORDER = ["High", "Medium", "Low"];
// Undated tasks compare as this day, which follows every real Day string.
const NO_DUE = "9999";

/** The parts of the snapshot the visible tasks depend on. */
export type FilterSnapshot = Pick<Snapshot, "me" | "projects" | "members" | "tasks">;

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

export function filtersActive(query: Pick<TaskQuery, "priority" | "assignee">): boolean {
  return query.priority !== "" || query.assignee !== "";
}

/** The tasks every view renders: scope, filters, search, then a stable sort. */
export function visibleTasks(data: FilterSnapshot, query: TaskQuery): Task[] {
  const inScope = scopeFilter(query.scope, data.me.id);
  const byAssignee = assigneeFilter(query.assignee);
  const matches = searchFilter(query.search, data);
  const kept = data.tasks.filter(
    (task) => inScope(task) && (query.priority === "" || task.priority === query.priority) && byAssignee(task) && matches(task),
  );
  return sortTasks(kept, query.sort);
}

function scopeFilter(scope: Scope, meId: number): (task: Task) => boolean {
  if (scope === MY_TASKS) return (task) => assigneesOf(task).includes(meId);
  if (scope === ALL_TASKS) return () => true;
  return (task) => task.project === scope;
}

function assigneeFilter(value: string): (task: Task) => boolean {
  if (value === "") return () => true;
  if (value === "null") return (task) => assigneesOf(task).length === 0;
  const id = Number(value);
  return (task) => assigneesOf(task).includes(id);
}

function searchFilter(search: string, data: FilterSnapshot): (task: Task) => boolean {
  if (search === "") return () => true;
  const needle = search.toLowerCase();
  const codes = new Map(data.projects.map((p) => [p.id, p.code]));
  const names = new Map(data.members.map((m) => [m.id, m.name]));
  return (task) => {
    const code = task.project == null ? undefined : codes.get(task.project);
    // A key the server left out reads as an empty piece rather than "undefined".
    const pieces = [keyFor(task.id, code), task.title ?? "", task.tag ?? "", task.description ?? ""];
    for (const id of assigneesOf(task)) pieces.push(names.get(id) ?? "");
    return pieces.join(" ").toLowerCase().includes(needle);
  };
}

/** Array.prototype.sort is stable, so equal tasks keep snapshot order. */
export function sortTasks(tasks: Task[], sort: Sort): Task[] {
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
