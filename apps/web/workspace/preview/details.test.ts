import { describe, expect, it } from "vitest";
import { fixtureSnapshot } from "../shell/fixture";
import { checklistHeading, dueDateLabel, entryTime, projectLabel } from "./details";
import { inboxEntries } from "./inbox";

const { projects } = fixtureSnapshot();

describe("field values", () => {
  it.each([
    [1, "Website relaunch"],
    [null, "Personal"],
    [99, "Personal"],
  ])("names project %s as %s", (project, label) => {
    expect(projectLabel(project, projects)).toBe(label);
  });

  it.each([
    ["2025-03-05", "en-US", "Mar 5, 2025"],
    ["2025-12-31", "en-US", "Dec 31, 2025"],
    ["2025-03-05", "de-DE", "05.03.2025"],
    [null, "en-US", "No due date"],
  ])("shows the due date %s in %s as %s", (due, locale, text) => {
    expect(dueDateLabel(due, locale)).toBe(text);
  });

  it("shows a feed time in the locale's date and time, and unreadable text as it came", () => {
    expect(entryTime("2025-03-01T10:00:00Z", "en-US")).toBe(new Date(Date.UTC(2025, 2, 1, 10)).toLocaleString("en-US"));
    expect(entryTime("yesterday", "en-US")).toBe("yesterday");
  });

  it.each([
    [[], "Checklist · 0/0"],
    [[{ done: true }, { done: false }, { done: true }], "Checklist · 2/3"],
  ])("counts done checks", (checks, heading) => {
    expect(checklistHeading(checks)).toBe(heading);
  });
});

describe("inbox entries", () => {
  it("keeps feed order, leaves out entries of deleted tasks and tolerates unknown authors", () => {
    const data = fixtureSnapshot("owner", {
      feed: [
        { id: 5, task: 14, kind: "activity", author: 3, body: "moved", created_at: "2025-03-02T10:00:00Z" },
        { id: 6, task: 404, kind: "comment", author: 2, body: "gone", created_at: "2025-03-02T11:00:00Z" },
        { id: 4, task: 12, kind: "comment", author: 77, body: "hi", created_at: "2025-03-01T10:00:00Z" },
      ],
    });
    const entries = inboxEntries(data);
    expect(entries.map((e) => [e.entry.id, e.task.title, e.author?.name])).toEqual([
      [5, "Fix signup redirect", "Alan Turing"],
      [4, "Design the landing page", undefined],
    ]);
  });
});
