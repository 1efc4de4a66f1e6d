import { describe, expect, it } from "vitest";
import { centredScroll, dateText, dayColumns, monthWindow, placement, tooltip, type DatedTask } from "./schedule";

// Local dates at noon; the suite also runs under zones with daylight-saving changes.
const MARCH = new Date(2025, 2, 15, 12);
const FEBRUARY = new Date(2025, 1, 10, 12);
const task = (start_date: string | null, due: string | null): DatedTask => ({ start_date, due });

describe("the window", () => {
  it.each([
    [MARCH, "2025-03-01", "2025-03-31", 31],
    [FEBRUARY, "2025-02-01", "2025-02-28", 28],
    [new Date(2024, 1, 29, 23), "2024-02-01", "2024-02-29", 29],
    [new Date(2025, 9, 26, 2), "2025-10-01", "2025-10-31", 31],
    [new Date(2024, 11, 31, 23, 59), "2024-12-01", "2024-12-31", 31],
  ])("of %s runs from %s to %s", (shown, first, last, days) => {
    expect(monthWindow(shown)).toEqual({ first, last, days });
  });

  it("letters and shades the days, today over the weekend", () => {
    const columns = dayColumns(MARCH, "2025-03-02");
    expect(columns).toHaveLength(31);
    expect(columns.map((c) => c.letter).join("")).toBe("SSMTWTFSSMTWTFSSMTWTFSSMTWTFSSM");
    expect(columns.slice(0, 3)).toEqual([
      { day: "2025-03-01", date: 1, letter: "S", weekend: true, today: false },
      { day: "2025-03-02", date: 2, letter: "S", weekend: true, today: true },
      { day: "2025-03-03", date: 3, letter: "M", weekend: false, today: false },
    ]);
    // Each day once across the change of clocks (9 March in New York, 30 March in Berlin).
    expect(new Set(columns.map((c) => c.day)).size).toBe(31);
    expect(columns[30]!.day).toBe("2025-03-31");
  });
});

describe("date texts", () => {
  it.each([
    [task("2025-03-03", "2025-03-09"), "Mar 3 – Mar 9"],
    [task(null, "2025-03-05"), "Due Mar 5"],
    [task("2025-03-05", null), "Starts Mar 5"],
    [task("2025-03-05", "2025-03-05"), "Mar 5"],
    [task(null, null), "Unscheduled"],
    [task("2025-02-20", "2025-03-10"), "Feb 20 – Mar 10"],
    [task("2025-03-09", "2025-03-03"), "Mar 3 – Mar 9"],
  ])("%o reads %s", (dated, text) => {
    expect(dateText(dated)).toBe(text);
  });

  it("joins key, title, status and dates for the tooltip", () => {
    expect(tooltip("WEB-12", { title: "Launch", status: "To Do", ...task(null, "2025-03-05") })).toBe("WEB-12 · Launch · To Do · Due Mar 5");
  });
});

describe("placement in March 2025", () => {
  const march = monthWindow(MARCH);
  const bar = (from: number, to: number, marks: Partial<Record<"milestone" | "before" | "after" | "showsKey", boolean>> = {}) => ({
    kind: "bar",
    from,
    to,
    milestone: false,
    before: false,
    after: false,
    showsKey: false,
    ...marks,
  });

  it.each([
    ["a week", task("2025-03-03", "2025-03-09"), bar(4, 11, { showsKey: true })],
    ["three days", task("2025-03-03", "2025-03-05"), bar(4, 7)],
    ["four days", task("2025-03-03", "2025-03-06"), bar(4, 8, { showsKey: true })],
    ["a due date", task(null, "2025-03-05"), bar(6, 7, { milestone: true })],
    ["a start date", task("2025-03-05", null), bar(6, 7, { milestone: true })],
    ["one day", task("2025-03-05", "2025-03-05"), bar(6, 7, { milestone: true })],
    ["from February", task("2025-02-20", "2025-03-10"), bar(2, 12, { before: true, showsKey: true })],
    ["into April", task("2025-03-30", "2025-04-03"), bar(31, 33, { after: true })],
    ["past both ends", task("2025-02-01", "2025-04-30"), bar(2, 33, { before: true, after: true, showsKey: true })],
    ["the last day", task(null, "2025-03-31"), bar(32, 33, { milestone: true })],
  ])("puts %s on its days", (_, dated, expected) => {
    expect(placement(dated, march)).toEqual(expected);
  });

  it.each([
    ["all in April", task("2025-04-14", "2025-04-16"), "after", "2025-04-14"],
    ["due in April", task(null, "2025-04-02"), "after", "2025-04-02"],
    ["all in February", task("2025-02-10", "2025-02-14"), "before", "2025-02-14"],
    ["started in February", task("2025-02-10", null), "before", "2025-02-10"],
  ])("jumps to a task %s", (_, dated, direction, target) => {
    expect(placement(dated, march)).toEqual({ kind: "jump", direction, target });
  });

  it("shows the same range ending at the last column of February", () => {
    expect(placement(task("2025-02-20", "2025-03-10"), monthWindow(FEBRUARY))).toEqual(bar(21, 30, { after: true, showsKey: true }));
  });

  it("draws nothing for a task without dates", () => {
    expect(placement(task(null, null), march)).toEqual({ kind: "none" });
  });
});

describe("centring", () => {
  it.each([
    // label 250, region 1000: the free part is 750 wide and starts at 250.
    [{ left: 250 + 14 * 40, width: 40 }, 1000, 250, 250 + 14 * 40 - 605],
    [{ left: 250, width: 40 }, 1000, 250, -355],
    [null, 1000, 250, 0],
  ])("scrolls %o in %i px with %i px of labels to %i", (cell, visible, label, expected) => {
    expect(centredScroll(cell, visible, label)).toBe(expected);
  });
});
