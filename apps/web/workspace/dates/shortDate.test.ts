import { afterEach, describe, expect, it } from "vitest";
import { dueLabel, isDueLate, shortDate } from "./shortDate";

describe("shortDate", () => {
  it.each([
    ["2026-03-05", "Mar 5"],
    ["2026-12-12", "Dec 12"],
    ["2026-01-01", "Jan 1"],
    ["2024-02-29", "Feb 29"],
    ["someday", "someday"],
  ])("shows %s as %s", (day, text) => {
    expect(shortDate(day)).toBe(text);
  });

  describe("in zones far from UTC", () => {
    const zone = process.env.TZ;
    afterEach(() => {
      if (zone === undefined) delete process.env.TZ;
      else process.env.TZ = zone;
    });

    // Node applies a changed TZ to later dates; midnight there would be another UTC day.
    it.each(["Pacific/Kiritimati", "Pacific/Pago_Pago", "America/Santiago"])("keeps the day in %s", (name) => {
      process.env.TZ = name;
      expect(shortDate("2026-03-05")).toBe("Mar 5");
      expect(shortDate("2026-10-04")).toBe("Oct 4");
    });
  });
});

describe("due date", () => {
  const today = "2026-03-05";

  it.each([
    ["2026-03-05", "Today"],
    ["2026-03-04", "Mar 4"],
    ["2026-03-06", "Mar 6"],
  ])("labels %s as %s", (due, text) => {
    expect(dueLabel(due, today)).toBe(text);
  });

  it.each([
    ["2026-03-05", "To Do", true],
    ["2026-03-05", "Done", false],
    ["2026-02-28", "Blocked", true],
    ["2026-02-28", "Done", false],
    ["2026-03-06", "To Do", false],
  ])("due %s in %s is late: %s", (due, status, late) => {
    expect(isDueLate(due, today, status)).toBe(late);
  });
});
