import { dayAtNoon } from "../../core/records";
import type { Member, Project } from "../shell";

/** The project's name, or "Personal" for a task without a project the snapshot knows. */
export function projectLabel(project: number | null, projects: readonly Project[]): string {
  const found = project == null ? undefined : projects.find((p) => p.id === project);
  return found ? found.name : "Personal";
}

/**
 * The due date in the platform locale's medium style ("Mar 5, 2025" in US English).
 * Formatted from noon so that no zone offset can move it to another day.
 */
export function dueDateLabel(due: string | null | undefined, locale?: string): string {
  if (!due) return "No due date";
  const noon = dayAtNoon(due);
  if (Number.isNaN(noon.getTime())) return due;
  return new Intl.DateTimeFormat(locale, { dateStyle: "medium" }).format(noon);
}

/** A feed entry's time in the platform's default local date-and-time form; unreadable text as it came. */
export function entryTime(createdAt: string, locale?: string): string {
  const time = new Date(createdAt);
  return Number.isNaN(time.getTime()) ? createdAt : time.toLocaleString(locale);
}

export function checklistHeading(checks: readonly { done: boolean }[]): string {
  const done = checks.filter((check) => check.done).length;
  return `Checklist · ${done}/${checks.length}`;
}

export function memberById(members: readonly Member[], id: number | null | undefined): Member | undefined {
  return id == null ? undefined : members.find((member) => member.id === id);
}
