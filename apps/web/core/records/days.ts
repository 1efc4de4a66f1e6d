import type { Day } from "./types";

const DAY_PATTERN = /^\d{4}-\d{2}-\d{2}$/;

function pad(value: number, width: number): string {
  return String(value).padStart(width, "0");
}

export function isDay(value: unknown): value is Day {
  // The round trip refuses dates that do not exist, such as the 30th of February.
  return typeof value === "string" && DAY_PATTERN.test(value) && dayOf(dayAtNoon(value)) === value;
}

/** The local calendar day of a moment. */
export function dayOf(date: Date): Day {
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1, 2)}-${pad(date.getDate(), 2)}`;
}

export function today(now: Date = new Date()): Day {
  return dayOf(now);
}

/**
 * The day as a local date at noon. Midnight would shift to the previous day
 * wherever the offset or a daylight-saving change moves it; noon never does.
 */
export function dayAtNoon(day: Day): Date {
  // A date-time without a zone is read as local time (ECMAScript Date Time String Format).
  return new Date(`${day}T12:00`);
}

/** Orders Day strings by date; the fixed-width form makes text order date order. */
export function compareDays(a: Day, b: Day): number {
  return a < b ? -1 : a > b ? 1 : 0;
}
