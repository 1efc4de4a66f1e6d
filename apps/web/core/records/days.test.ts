import { describe, expect, it } from "vitest";
import { compareDays, dayAtNoon, dayOf, isDay, today } from "./days";

describe("Day strings", () => {
  it.each([
    ["2026-01-31", "2026-02-01", -1],
    ["2026-12-31", "2027-01-01", -1],
    ["2026-02-09", "2026-02-10", -1],
    ["2026-03-05", "2026-03-05", 0],
    ["2026-10-01", "2026-09-30", 1],
  ])("%s compared with %s is %i", (a, b, order) => {
    expect(compareDays(a, b)).toBe(order);
  });

  it("sorts as dates", () => {
    expect(["2026-02-01", "2025-12-31", "2026-01-31"].sort(compareDays)).toEqual([
      "2025-12-31",
      "2026-01-31",
      "2026-02-01",
    ]);
  });

  it("takes a day at local noon, so the shown day stays put", () => {
    const date = dayAtNoon("2026-03-29");
    expect([date.getFullYear(), date.getMonth(), date.getDate(), date.getHours()]).toEqual([2026, 2, 29, 12]);
  });

  it("formats today in local time with padding", () => {
    expect(today(new Date(2026, 0, 5, 23, 59))).toBe("2026-01-05");
    expect(dayOf(new Date(987, 8, 1, 0, 1))).toBe("0987-09-01");
  });

  it.each([
    ["2026-02-28", true],
    ["2028-02-29", true],
    ["2026-02-30", false],
    ["2026-13-01", false],
    ["2026-1-05", false],
    ["2026-01-05T10:00", false],
    ["", false],
    [20260105, false],
  ])("%j is a day: %s", (value, expected) => {
    expect(isDay(value)).toBe(expected);
  });
});
