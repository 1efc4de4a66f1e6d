import { dayOf, type Day } from "../../core/records";
import { dayInMonth, daysInMonth } from "../calendar/month";
import { shortDate } from "../dates";

/** The days of the shown month: the sheet's columns. */
export interface MonthWindow {
  first: Day;
  last: Day;
  days: number;
}

export interface DatedTask {
  start_date: Day | null;
  due: Day | null;
}

export interface DayColumn {
  day: Day;
  date: number;
  /** The weekday's letter from "SMTWTFS". */
  letter: string;
  weekend: boolean;
  today: boolean;
}

export type Placement =
  | { kind: "none" }
  /** The task lies wholly outside the month: a button that shows its month instead. */
  | { kind: "jump"; direction: "before" | "after"; target: Day }
  | {
      kind: "bar";
      /** Grid lines: column 1 is the labels, day d sits in column d + 1. */
      from: number;
      to: number;
      milestone: boolean;
      before: boolean;
      after: boolean;
      /** Bars over four or more days have room for the Task key. */
      showsKey: boolean;
    };

const LETTERS = "SMTWTFS";

export function monthWindow(shown: Date): MonthWindow {
  const days = daysInMonth(shown);
  return { first: dayInMonth(shown, 0), last: dayInMonth(shown, days - 1), days };
}

/** Every day of the window with its weekday letter and marks; today wins over weekend in the look. */
export function dayColumns(shown: Date, today: Day): DayColumn[] {
  return Array.from({ length: daysInMonth(shown) }, (_, i) => {
    const date = new Date(shown.getFullYear(), shown.getMonth(), i + 1, 12);
    const weekday = date.getDay();
    const day = dayOf(date);
    return { day, date: i + 1, letter: LETTERS[weekday]!, weekend: weekday === 0 || weekday === 6, today: day === today };
  });
}

/**
 * Where the bar starts and ends: either date stands in for the other. A start
 * after the due date (the server refuses one, an older record may hold one) is
 * drawn from the earlier day, so the task never counts as both before and after.
 */
export function barRange({ start_date, due }: DatedTask): { start: Day | null; end: Day | null } {
  const start = start_date ?? due;
  const end = due ?? start_date;
  return start && end && start > end ? { start: end, end: start } : { start, end };
}

export function dateText(task: DatedTask): string {
  const { start, end } = barRange(task);
  if (!start || !end) return "Unscheduled";
  if (start !== end) return `${shortDate(start)} – ${shortDate(end)}`;
  if (!task.start_date) return `Due ${shortDate(start)}`;
  if (!task.due) return `Starts ${shortDate(start)}`;
  return shortDate(start);
}

const dateOf = (day: Day) => Number(day.slice(8, 10));

export function placement(task: DatedTask, window: MonthWindow): Placement {
  const { start, end } = barRange(task);
  if (!start || !end) return { kind: "none" };
  if (end < window.first) return { kind: "jump", direction: "before", target: end };
  if (start > window.last) return { kind: "jump", direction: "after", target: start };
  const before = start < window.first;
  const after = end > window.last;
  const first = before ? 1 : dateOf(start);
  const last = after ? window.days : dateOf(end);
  return { kind: "bar", from: first + 1, to: last + 2, milestone: start === end, before, after, showsKey: last - first >= 3 };
}

/** The Task key, title, status and date text, as the label's and the bar's tooltip. */
export function tooltip(key: string, task: DatedTask & { title: string; status: string }): string {
  return [key, task.title, task.status, dateText(task)].join(" · ");
}

/**
 * The sideways scroll position that puts a head cell in the middle of the part of
 * the region the sticky labels leave free; 0 without a cell. Negative values are
 * left to the platform, which clamps them.
 */
export function centredScroll(cell: { left: number; width: number } | null, visibleWidth: number, labelWidth: number): number {
  if (!cell) return 0;
  return cell.left - (visibleWidth + labelWidth - cell.width) / 2;
}
