import { dayOf, type Day } from "../../core/records";

// US English whatever the locale, spelled out for the reason shortDate gives.
const MONTH_NAMES = [
  "January", "February", "March", "April", "May", "June",
  "July", "August", "September", "October", "November", "December",
];

/** The month bar's title: "March 2025". */
export function monthTitle(shown: Date): string {
  return `${MONTH_NAMES[shown.getMonth()]} ${shown.getFullYear()}`;
}

/**
 * The first day of the month `step` months away, at noon: the Date constructor
 * carries month overflow into the year, and noon exists on every local day.
 */
export function firstOfMonth(shown: Date, step = 0): Date {
  return new Date(shown.getFullYear(), shown.getMonth() + step, 1, 12);
}

/** The local day `offset` days after the first of the shown month, as a Day string. */
export function dayInMonth(shown: Date, offset: number): Day {
  // Counting in calendar days, never in milliseconds: a day across a
  // daylight-saving change is 23 or 25 hours long.
  return dayOf(new Date(shown.getFullYear(), shown.getMonth(), 1 + offset, 12));
}

/** How many days the shown month has (28 to 31). */
export function daysInMonth(shown: Date): number {
  return new Date(shown.getFullYear(), shown.getMonth() + 1, 0, 12).getDate();
}
