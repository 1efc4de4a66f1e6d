import { describe, expect, it } from "vitest";
import { dayOf } from "../../core/records";
import { calendarCells, monthOffset, tasksByDue } from "./grid";
import { daysInMonth, firstOfMonth, monthTitle } from "./month";

// Local dates at noon; the suite also runs under zones with daylight-saving changes.
const at = (y: number, m: number, d: number, h = 12) => new Date(y, m - 1, d, h);

describe("the month bar", () => {
  it.each([
    [at(2025, 3, 15), "March 2025"],
    [at(2024, 12, 31, 23), "December 2024"],
    [at(2025, 1, 1, 0), "January 2025"],
  ])("titles %s as %s", (shown, title) => {
    expect(monthTitle(shown)).toBe(title);
  });

  it.each([
    [at(2024, 12, 20), 1, "2025-01-01"],
    [at(2025, 1, 31), -1, "2024-12-01"],
    [at(2025, 3, 31), -1, "2025-02-01"],
    [at(2025, 1, 31), 1, "2025-02-01"],
    [at(2025, 3, 30, 2), 1, "2025-04-01"],
    [at(2025, 10, 26, 2), 0, "2025-10-01"],
  ])("steps from %s by %i to %s", (shown, step, first) => {
    const date = firstOfMonth(shown, step);
    expect(dayOf(date)).toBe(first);
    expect(date.getHours()).toBe(12);
  });

  it.each([
    [at(2025, 2, 10), 28],
    [at(2024, 2, 10), 29],
    [at(2025, 3, 10), 31],
    [at(2025, 4, 10), 30],
  ])("counts the days of %s as %i", (shown, days) => {
    expect(daysInMonth(shown)).toBe(days);
  });
});

describe("the month grid", () => {
  it.each([
    ["February 2021, from a Monday", at(2021, 2, 14), 0, "2021-02-01", "2021-03-14"],
    ["June 2025, from a Sunday", at(2025, 6, 1), 6, "2025-05-26", "2025-07-06"],
    ["March 2025, from a Saturday", at(2025, 3, 31), 5, "2025-02-24", "2025-04-06"],
    ["December 2024", at(2024, 12, 1), 6, "2024-11-25", "2025-01-05"],
    ["January 2025", at(2025, 1, 1), 2, "2024-12-30", "2025-02-09"],
    ["October 2025, from a Wednesday", at(2025, 10, 1), 2, "2025-09-29", "2025-11-09"],
  ])("lays out %s", (_, shown, offset, first, last) => {
    const cells = calendarCells(shown, "2000-01-01");
    expect(monthOffset(shown)).toBe(offset);
    expect(cells).toHaveLength(42);
    expect(cells[0]!.day).toBe(first);
    expect(cells[41]!.day).toBe(last);
    expect(cells.findIndex((cell) => !cell.outside)).toBe(offset);
    expect(cells.filter((cell) => !cell.outside)).toHaveLength(daysInMonth(shown));
  });

  it("fills the first four rows with February 2021 and marks 1 to 14 March outside", () => {
    const cells = calendarCells(at(2021, 2, 1), "2021-03-02");
    expect(cells.slice(0, 28).every((cell) => !cell.outside)).toBe(true);
    expect(cells.slice(28).map((cell) => cell.date)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14]);
    expect(cells.slice(28).every((cell) => cell.outside)).toBe(true);
    expect(cells.filter((cell) => cell.today).map((cell) => cell.day)).toEqual(["2021-03-02"]);
  });

  it("shows six outside days before a month that begins on a Sunday", () => {
    const cells = calendarCells(at(2025, 6, 20), "2025-06-20");
    expect(cells.slice(0, 7).map((cell) => [cell.date, cell.outside])).toEqual([
      [26, true], [27, true], [28, true], [29, true], [30, true], [31, true], [1, false],
    ]);
  });

  // Midnight-based stepping would repeat or skip a day at the change of clocks.
  it.each([at(2025, 3, 1), at(2025, 10, 1), at(2025, 11, 1), at(2024, 3, 1)])("counts every day once across clock changes in %s", (shown) => {
    const days = calendarCells(shown, "").map((cell) => cell.day);
    expect(new Set(days).size).toBe(42);
    expect([...days].sort()).toEqual(days);
  });
});

describe("tasks on days", () => {
  it("groups by due date in the given order and leaves undated tasks out", () => {
    const tasks = [
      { id: 1, due: "2025-03-05", start_date: null },
      { id: 2, due: null, start_date: "2025-03-05" },
      { id: 3, due: "2025-03-06", start_date: null },
      { id: 4, due: "2025-03-05", start_date: "2025-03-01" },
    ];
    const byDay = tasksByDue(tasks);
    expect(byDay.get("2025-03-05")?.map((t) => t.id)).toEqual([1, 4]);
    expect(byDay.get("2025-03-06")?.map((t) => t.id)).toEqual([3]);
    expect([...byDay.keys()]).toEqual(["2025-03-05", "2025-03-06"]);
  });
});
