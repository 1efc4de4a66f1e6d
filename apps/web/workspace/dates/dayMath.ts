import { dayAtNoon, dayOf, type Day } from "../../core/records";

/** Milliseconds in a day of UTC, which never changes its clocks. */
const UTC_DAY_MS = 86_400_000;

/**
 * The Day string `count` days after `day` (before it for a negative count).
 * Counted in calendar days from local noon, never in milliseconds: a day across
 * a daylight-saving change is 23 or 25 hours long.
 */
export function addDays(day: Day, count: number): Day {
  const noon = dayAtNoon(day);
  // setFullYear, unlike the constructor, keeps years below 100 as they are.
  noon.setFullYear(noon.getFullYear(), noon.getMonth(), noon.getDate() + count);
  return dayOf(noon);
}

/** Whole calendar days from `from` to `to`: positive when `to` is later. */
export function daysBetween(from: Day, to: Day): number {
  return Math.round((utcMidnight(to) - utcMidnight(from)) / UTC_DAY_MS);
}

// The Day's date at midnight UTC; setUTCFullYear keeps years below 100 as they are.
function utcMidnight(day: Day): number {
  const date = new Date(0);
  date.setUTCFullYear(Number(day.slice(0, 4)), Number(day.slice(5, 7)) - 1, Number(day.slice(8, 10)));
  return date.getTime();
}
