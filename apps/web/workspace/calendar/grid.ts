import type { Day } from "../../core/records";
import { dayInMonth } from "./month";

export const GRID_CELLS = 42;
export const WEEKDAYS = ["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"] as const;

export interface CalendarCell {
  day: Day;
  /** The day of the month shown on the cell's button. */
  date: number;
  outside: boolean;
  today: boolean;
}

/** Monday-first offset of the month's first day: 0 for a Monday, 6 for a Sunday. */
export function monthOffset(shown: Date): number {
  const weekday = new Date(shown.getFullYear(), shown.getMonth(), 1, 12).getDay();
  return (weekday + 6) % 7;
}

/** Six weeks of seven days, every month, starting on the Monday on or before the first. */
export function calendarCells(shown: Date, today: Day): CalendarCell[] {
  const offset = monthOffset(shown);
  return Array.from({ length: GRID_CELLS }, (_, i) => {
    const day = dayInMonth(shown, i - offset);
    const month = Number(day.slice(5, 7)) - 1;
    return { day, date: Number(day.slice(8)), outside: month !== shown.getMonth(), today: day === today };
  });
}

/** The tasks due on each day, each day's list in the order of the given tasks. */
export function tasksByDue<T extends { due: Day | null }>(tasks: readonly T[]): Map<Day, T[]> {
  const byDay = new Map<Day, T[]>();
  for (const task of tasks) {
    if (!task.due) continue;
    const list = byDay.get(task.due);
    if (list) list.push(task);
    else byDay.set(task.due, [task]);
  }
  return byDay;
}
