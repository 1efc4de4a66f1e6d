import type { Day } from "../../core/records";
import { addDays, daysBetween } from "../dates";

/** The two dates a reschedule changes. */
export interface TaskDates {
  readonly start_date: Day | null;
  readonly due: Day | null;
}

/**
 * What a drag holds: the whole task ("move"), or one end of it. "start" is the
 * start date and "end" the due date; a task with one date has that one date at
 * both ends, so either grip moves it.
 */
export type Grip = "move" | "start" | "end";

const shift = (day: Day | null, days: number) => (day === null ? null : addDays(day, days));

/**
 * The dates after moving a grip by whole days. A move shifts every date the task
 * has; an end changes only its own date and stops at the other end, so a start
 * never passes the due date nor a due date the start.
 */
export function draggedDates(dates: TaskDates, grip: Grip, days: number): TaskDates {
  const { start_date, due } = dates;
  if (grip === "move" || start_date === null || due === null) return { start_date: shift(start_date, days), due: shift(due, days) };
  if (grip === "start") {
    const start = addDays(start_date, days);
    return { start_date: start > due ? due : start, due };
  }
  const end = addDays(due, days);
  return { start_date, due: end < start_date ? start_date : end };
}

/** The dates of a task dropped on another day: the due date goes there and the start moves with it. */
export function datesDueOn(dates: TaskDates, day: Day): TaskDates {
  if (dates.due === null) return dates;
  return draggedDates(dates, "move", daysBetween(dates.due, day));
}

/** The whole days a pointer travelled, to the nearest day; nothing when the day has no width. */
export function snapDays(offsetPx: number, dayWidthPx: number): number {
  if (!(dayWidthPx > 0) || !Number.isFinite(offsetPx)) return 0;
  // `|| 0` turns the -0 of a small leftward offset into 0.
  return Math.round(offsetPx / dayWidthPx) || 0;
}

export function sameDates(a: TaskDates, b: TaskDates): boolean {
  return a.start_date === b.start_date && a.due === b.due;
}
