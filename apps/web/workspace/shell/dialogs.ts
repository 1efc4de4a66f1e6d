import type { Project, Task } from "../../core/records";
import { taskKey } from "../tasks/taskKey";

export const DIALOGS = [
  "Task",
  "Preview",
  "Delete task",
  "Activity",
  "Team",
  "Remove member",
  "Workspaces",
  "Delete workspace",
  "Leave workspace",
  "New project",
  "Delete project",
  "Settings",
  "Security",
  "Integrations",
  "Link GitHub",
  "Repository",
  "Waiting changes",
] as const;
export type DialogName = (typeof DIALOGS)[number];

const TITLES: Partial<Record<DialogName, string>> = { Activity: "Inbox · Team activity" };

/** The title row of a dialog; the task dialogs are titled by the working copy's key. */
export function dialogTitle(name: DialogName, working: Task, projects: readonly Project[]): string {
  if (name === "Task" || name === "Preview") return working.id ? taskKey(working, projects) : "New task";
  return TITLES[name] ?? name;
}

/** Width class of the modal box: the task editor is wider than the rest. */
export function dialogWidth(name: DialogName): "wide" | "normal" {
  return name === "Task" ? "wide" : "normal";
}
