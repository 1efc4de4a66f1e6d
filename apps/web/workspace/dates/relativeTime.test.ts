import { describe, expect, it } from "vitest";
import { relativeTime } from "./relativeTime";

// Local times on both sides, so each row reads the same in every zone the suite runs in.
const local = (text: string) => new Date(text).toISOString();

describe("when something happened", () => {
  const now = new Date("2025-03-12T10:30:00");

  it.each([
    ["2025-03-12T10:29:40", "Just now"],
    ["2025-03-12T10:31:00", "Just now"],
    ["2025-03-12T10:29:00", "1 min ago"],
    ["2025-03-12T10:25:00", "5 min ago"],
    ["2025-03-12T09:30:01", "59 min ago"],
    ["2025-03-12T09:30:00", "Today 09:30"],
    ["2025-03-12T00:05:00", "Today 00:05"],
    ["2025-03-11T14:02:00", "Yesterday 14:02"],
    ["2025-03-11T23:59:00", "Yesterday 23:59"],
    ["2025-03-10T14:02:00", "Mon 14:02"],
    ["2025-03-06T08:00:00", "Thu 08:00"],
    ["2025-03-05T23:00:00", "Mar 5"],
    ["2024-12-31T12:00:00", "Dec 31, 2024"],
  ])("%s reads %s", (at, text) => {
    expect(relativeTime(local(at), now)).toBe(text);
  });

  // The clocks of New York change on 9 March 2025 and Berlin's on 30 March: a day there
  // has 23 hours, and "Yesterday" still means the calendar day before.
  it.each([
    ["2025-03-10T09:00:00", "2025-03-09T01:30:00", "Yesterday 01:30"],
    ["2025-03-31T09:00:00", "2025-03-30T01:30:00", "Yesterday 01:30"],
    ["2025-03-31T00:30:00", "2025-03-30T23:45:00", "45 min ago"],
    ["2025-11-02T08:00:00", "2025-10-27T09:00:00", "Mon 09:00"],
    ["2025-11-03T08:00:00", "2025-10-27T09:00:00", "Oct 27"],
  ])("at %s, %s reads %s", (at, then, text) => {
    expect(relativeTime(local(then), new Date(at))).toBe(text);
  });

  it("shows text that is no time as it came", () => {
    expect(relativeTime("yesterday-ish", now)).toBe("yesterday-ish");
  });
});
