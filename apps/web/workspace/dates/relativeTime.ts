import { dayOf } from "../../core/records";
import { daysBetween } from "./dayMath";

// US English names as in shortDate, for the same reason: Date follows the
// current zone, a cached Intl formatter keeps the one it was made in.
const MONTHS = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"];
const WEEKDAYS = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];
const MINUTE_MS = 60_000;
/** Past this many calendar days an entry shows its date rather than its weekday. */
const WEEKDAY_DAYS = 6;

const clock = (time: Date) => `${String(time.getHours()).padStart(2, "0")}:${String(time.getMinutes()).padStart(2, "0")}`;

/**
 * When something happened, as the editor's activity shows it: "Just now",
 * "5 min ago", "Today 14:02", "Yesterday 14:02", "Tue 14:02" within the week,
 * then the date ("Mar 5", with the year when it is another one). Calendar days
 * are local days. A time ahead of `now` (another clock) reads "Just now";
 * text that is no time is shown as it came.
 */
export function relativeTime(at: string, now: Date): string {
  const time = new Date(at);
  if (Number.isNaN(time.getTime())) return at;
  const minutes = Math.floor((now.getTime() - time.getTime()) / MINUTE_MS);
  if (minutes < 1) return "Just now";
  if (minutes < 60) return `${minutes} min ago`;
  const days = daysBetween(dayOf(time), dayOf(now));
  if (days === 0) return `Today ${clock(time)}`;
  if (days === 1) return `Yesterday ${clock(time)}`;
  if (days <= WEEKDAY_DAYS) return `${WEEKDAYS[time.getDay()]} ${clock(time)}`;
  const date = `${MONTHS[time.getMonth()]} ${time.getDate()}`;
  return time.getFullYear() === now.getFullYear() ? date : `${date}, ${time.getFullYear()}`;
}

/** The exact local date and time, in the platform's default form, for the tooltip. */
export function exactTime(at: string, locale?: string): string {
  const time = new Date(at);
  return Number.isNaN(time.getTime()) ? at : time.toLocaleString(locale);
}
