import { useMemo, useState } from "react";
import type { Snapshot, Task } from "../../core/records";
import { ALL_TASKS, MY_TASKS, initialScope, isProjectScope, type Scope } from "../tasks/scope";
import { EMPTY_QUERY, visibleTasks, type Sort } from "../tasks/visibleTasks";
import type { Project } from "./types";

/** Which tasks the views show: the scope, the search, the filters and the sort. */
export interface TaskQueryState {
  scope: Scope;
  scopeProject: Project | undefined;
  scopeTitle: string;
  /** Another scope, with the search, filters and sort reset. */
  resetScope(scope: Scope): void;
  search: string;
  setSearch(text: string): void;
  priority: string;
  setPriority(priority: string): void;
  assignee: string;
  setAssignee(assignee: string): void;
  sort: Sort;
  setSort(sort: Sort): void;
  /** Clears the priority and assignee filters; search and sort stay. */
  clearFilters(): void;
  /** The tasks after scope, filters, search and sort; every view renders these. */
  visible: Task[];
}

/**
 * `onScopeReset` runs with every change of scope, also the repair while
 * rendering, so it may only set state.
 */
export function useTaskQuery(data: Snapshot, onScopeReset: () => void): TaskQueryState {
  const [scope, setScope] = useState<Scope>(() => initialScope(data.projects));
  const [search, setSearch] = useState(EMPTY_QUERY.search);
  const [priority, setPriority] = useState(EMPTY_QUERY.priority);
  const [assignee, setAssignee] = useState(EMPTY_QUERY.assignee);
  const [sort, setSort] = useState<Sort>(EMPTY_QUERY.sort);

  const resetScope = (next: Scope) => {
    setScope(next);
    onScopeReset();
    setSearch(EMPTY_QUERY.search);
    setPriority(EMPTY_QUERY.priority);
    setAssignee(EMPTY_QUERY.assignee);
    setSort(EMPTY_QUERY.sort);
  };

  // Scope repair: a project that left the snapshot (deleted, or access lost) falls back
  // to the first remaining one. Adjusting during render avoids showing an empty scope.
  if (isProjectScope(scope) && !data.projects.some((p) => p.id === scope)) {
    resetScope(initialScope(data.projects));
  }

  const visible = useMemo(
    () => visibleTasks(data, { scope, priority, assignee, search, sort }),
    [data, scope, priority, assignee, search, sort],
  );
  const scopeProject = isProjectScope(scope) ? data.projects.find((p) => p.id === scope) : undefined;

  return {
    scope,
    scopeProject,
    scopeTitle: scopeProject?.name ?? (scope === ALL_TASKS ? ALL_TASKS : MY_TASKS),
    resetScope,
    search,
    setSearch,
    priority,
    setPriority,
    assignee,
    setAssignee,
    sort,
    setSort,
    clearFilters: () => {
      setPriority(EMPTY_QUERY.priority);
      setAssignee(EMPTY_QUERY.assignee);
    },
    visible,
  };
}
