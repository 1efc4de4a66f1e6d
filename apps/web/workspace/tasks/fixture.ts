import type { FilterSnapshot, FilterTask } from "./visibleTasks";

export function task(id: number, fields: Partial<FilterTask> = {}): FilterTask {
  return { id, project: 1, title: `Task ${id}`, description: "", tag: "", priority: "Medium", due: null, assignee: null, ...fields };
}

/** Me (member 1) in a workspace with the projects WEB (1) and OPS (2). */
export function snapshot(tasks: FilterTask[]): FilterSnapshot<FilterTask> {
  return {
    me: { id: 1 },
    projects: [
      { id: 1, code: "WEB" },
      { id: 2, code: "OPS" },
      { id: 3, code: "" },
    ],
    members: [
      { id: 1, name: "Ada Lovelace" },
      { id: 2, name: "Grace Hopper" },
    ],
    tasks,
  };
}
