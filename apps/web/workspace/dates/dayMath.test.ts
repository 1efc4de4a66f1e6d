import { describe, expect, it } from "vitest";
import { addDays, daysBetween } from "./dayMath";

// Rows across month and year ends, leap days and the clock changes of the zones
// the suite also runs in (New York: 9 March and 2 November 2025; Berlin: 30 March
// and 26 October 2025).
describe("day arithmetic", () => {
  it.each([
    ["2025-03-05", 1, "2025-03-06"],
    ["2025-03-05", -5, "2025-02-28"],
    ["2024-02-28", 1, "2024-02-29"],
    ["2025-02-28", 1, "2025-03-01"],
    ["2025-12-31", 1, "2026-01-01"],
    ["2026-01-01", -1, "2025-12-31"],
    ["2025-03-08", 1, "2025-03-09"],
    ["2025-03-09", 1, "2025-03-10"],
    ["2025-03-29", 1, "2025-03-30"],
    ["2025-03-30", 1, "2025-03-31"],
    ["2025-10-25", 2, "2025-10-27"],
    ["2025-11-02", -1, "2025-11-01"],
    ["2025-03-01", 35, "2025-04-05"],
    ["2025-03-05", 0, "2025-03-05"],
    ["0099-12-31", 1, "0100-01-01"],
  ])("%s plus %i days is %s", (day, count, expected) => {
    expect(addDays(day, count)).toBe(expected);
    expect(daysBetween(day, expected)).toBe(count);
  });

  it.each([
    ["2025-03-01", "2025-04-01", 31],
    ["2025-10-01", "2025-11-30", 60],
    ["2024-01-01", "2025-01-01", 366],
    ["2025-04-01", "2025-03-01", -31],
  ])("from %s to %s is %i days", (from, to, days) => {
    expect(daysBetween(from, to)).toBe(days);
  });
});
