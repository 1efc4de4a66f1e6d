import { describe, expect, it } from "vitest";
import { datesDueOn, draggedDates, sameDates, snapDays, type Grip, type TaskDates } from "./rules";

const dates = (start_date: string | null, due: string | null): TaskDates => ({ start_date, due });
const week = dates("2025-03-03", "2025-03-09");

describe("dragging a task's dates", () => {
  it.each<[string, TaskDates, Grip, number, TaskDates]>([
    ["a move shifts both dates", week, "move", 2, dates("2025-03-05", "2025-03-11")],
    ["a move goes back across the month", week, "move", -3, dates("2025-02-28", "2025-03-06")],
    ["a move across the clock change keeps whole days", dates("2025-03-28", "2025-03-29"), "move", 3, dates("2025-03-31", "2025-04-01")],
    ["the start end changes the start only", week, "start", 2, dates("2025-03-05", "2025-03-09")],
    ["the start stops at the due date", week, "start", 9, dates("2025-03-09", "2025-03-09")],
    ["the start goes earlier freely", week, "start", -10, dates("2025-02-21", "2025-03-09")],
    ["the due end changes the due date only", week, "end", 3, dates("2025-03-03", "2025-03-12")],
    ["the due date stops at the start", week, "end", -8, dates("2025-03-03", "2025-03-03")],
    ["a due date alone moves by either grip", dates(null, "2025-03-05"), "start", 1, dates(null, "2025-03-06")],
    ["a start alone moves by either grip", dates("2025-03-05", null), "end", -1, dates("2025-03-04", null)],
    ["a move without dates stays without dates", dates(null, null), "move", 4, dates(null, null)],
    ["no days change nothing", week, "end", 0, week],
  ])("%s", (_, from, grip, days, expected) => {
    expect(draggedDates(from, grip, days)).toEqual(expected);
  });

  it.each<[string, TaskDates, string, TaskDates]>([
    ["the due date goes to the day, the start with it", week, "2025-03-12", dates("2025-03-06", "2025-03-12")],
    ["a week earlier, into February", week, "2025-03-02", dates("2025-02-24", "2025-03-02")],
    ["a due date alone", dates(null, "2025-03-31"), "2025-04-01", dates(null, "2025-04-01")],
    ["without a due date nothing moves", dates("2025-03-05", null), "2025-03-07", dates("2025-03-05", null)],
  ])("dropped on a day: %s", (_, from, day, expected) => {
    expect(datesDueOn(from, day)).toEqual(expected);
  });

  it.each([
    [0, 30, 0],
    [14, 30, 0],
    [15, 30, 1],
    [-14, 30, 0],
    [-16, 30, -1],
    [95, 30, 3],
    [-200, 33.5, -6],
    [40, 0, 0],
    [Number.NaN, 30, 0],
  ])("%d px over days of %d px is %d days", (offset, width, days) => {
    expect(Object.is(snapDays(offset, width), days)).toBe(true);
  });

  it("tells equal dates", () => {
    expect(sameDates(week, dates("2025-03-03", "2025-03-09"))).toBe(true);
    expect(sameDates(week, dates("2025-03-03", null))).toBe(false);
  });
});
