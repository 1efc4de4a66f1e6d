import type { Snapshot, Task } from "../../core/records";
import { fixtureTask } from "../shell/fixture";
import type { FilterSnapshot } from "./visibleTasks";

export function task(id: number, fields: Partial<Task> = {}): Task {
  return fixtureTask(id, { project: 1, ...fields });
}

/** Me (member 1) in a workspace with the projects WEB (1), OPS (2) and one without a code (3). */
export function snapshot(tasks: Task[]): FilterSnapshot {
  const project = (id: number, code: string) => ({ id, code, name: code, color: "#888" });
  const members: Snapshot["members"] = [
    { id: 1, name: "Ada Lovelace", role: "owner" },
    { id: 2, name: "Grace Hopper", role: "member" },
  ];
  return { me: { id: 1, name: "Ada Lovelace", email: "ada@example.com" }, projects: [project(1, "WEB"), project(2, "OPS"), project(3, "")], members, tasks };
}
