import type { TaskField } from "../../core/offline";
import { fieldValue, takeField } from "../../core/outbox";
import { assigneesOf, type Snapshot, type Task } from "../../core/records";
import type { ConflictEdit } from "../tasks/editSession";

/** The working copy with one conflicting field taken from the person's or the other side's version. */
export function chooseSide(working: Task, conflict: ConflictEdit, field: TaskField, side: "mine" | "theirs"): Task {
  return takeField(working, side === "mine" ? conflict.mine : conflict.theirs, field);
}

/** Which side a conflicting field now holds. */
export function sideOf(working: Task, conflict: ConflictEdit, field: TaskField): "mine" | "theirs" | null {
  const value = JSON.stringify(fieldValue(working, field));
  if (value === JSON.stringify(fieldValue(conflict.mine, field))) return "mine";
  if (value === JSON.stringify(fieldValue(conflict.theirs, field))) return "theirs";
  return null;
}

export const FIELD_LABELS: Record<TaskField, string> = {
  title: "Title",
  description: "Description",
  status: "Status",
  priority: "Priority",
  assignees: "Assignees",
  start_date: "Start date",
  due: "Due date",
  tag: "Label",
  checks: "Checklist",
  project: "Project",
};

/** A field's value in words, for choosing between two of them. */
export function fieldText(task: Task, field: TaskField, snapshot: Pick<Snapshot, "members" | "projects">): string {
  switch (field) {
    case "assignees": {
      const names = assigneesOf(task).map((id) => snapshot.members.find((m) => m.id === id)?.name ?? "").filter(Boolean);
      return names.length ? names.join(", ") : "Unassigned";
    }
    case "checks":
      return task.checks.length ? task.checks.map((c) => `${c.done ? "☑" : "☐"} ${c.text}`).join(", ") : "No items";
    case "project":
      return snapshot.projects.find((p) => p.id === task.project)?.name ?? "Personal";
    case "start_date":
    case "due":
      return task[field] ?? "None";
    default: {
      const text = String(fieldValue(task, field) ?? "");
      return text === "" ? "Empty" : text;
    }
  }
}
