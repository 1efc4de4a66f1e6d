import { dayAtNoon, type Day } from "../../core/records";

// US English whatever the locale. The names are spelled out rather than taken from
// Intl: a cached formatter keeps the zone it was made in, while Date follows the
// current one, and the pair can then disagree about the day.
const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];

/** A Day string as "Mar 5": month abbreviation and the day without a leading zero. */
export function shortDate(day: Day): string {
  const noon = dayAtNoon(day);
  // Not a date at all: show the text rather than "undefined NaN".
  if (Number.isNaN(noon.getTime())) return day;
  return `${MONTHS[noon.getMonth()]} ${noon.getDate()}`;
}

/** "Today" for today's Day string, else the short date. */
export function dueLabel(due: Day, today: Day): string {
  return due === today ? "Today" : shortDate(due);
}

/** A due date is late from its own day on, unless the task is done. */
export function isDueLate(due: Day, today: Day, status: string): boolean {
  return due <= today && status !== "Done";
}
