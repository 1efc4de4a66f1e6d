import { describe, expect, it } from "vitest";
import { taskTemplate, type Task } from "../../core/records";
import { conflictWorkingCopy, hasUnsavedEdits, type ConflictEdit } from "../tasks/editSession";
import { chooseSide, fieldText, sideOf } from "./conflicts";

const base: Task = { ...taskTemplate(3), id: 8, version: 2, title: "Launch", checks: [] };
const file = new File(["x"], "a.txt");

describe("unsaved edits", () => {
  it.each<[string, Partial<Task>, File[], boolean]>([
    ["none when nothing changed", {}, [], false],
    ["a changed title", { title: "Launch day" }, [], true],
    ["a ticked checklist item", { checks: [{ text: "x", done: true }] }, [], true],
    ["a chosen file", {}, [file], true],
    ["not a new version number alone", { version: 3 }, [], false],
  ])("%s", (_, changes, files, unsaved) => {
    expect(hasUnsavedEdits(base, { ...base, ...changes }, files)).toBe(unsaved);
  });
});

describe("settling a conflict", () => {
  const conflict: ConflictEdit = {
    conflicts: [{ field: "due", mine: "2026-05-01", theirs: "2026-06-01" }],
    by: "Leo",
    mine: { ...base, due: "2026-05-01", tag: "Web" },
    theirs: { ...base, version: 4, due: "2026-06-01", priority: "High" },
  };

  it("opens on the other side's task with the person's changes and the other side's version", () => {
    expect(conflictWorkingCopy(conflict, base)).toMatchObject({ due: "2026-05-01", tag: "Web", priority: "High", version: 4 });
  });

  it("takes the chosen side of a field and says which one it holds", () => {
    const working = conflictWorkingCopy(conflict, base);
    expect(sideOf(working, conflict, "due")).toBe("mine");
    const theirs = chooseSide(working, conflict, "due", "theirs");
    expect([theirs.due, sideOf(theirs, conflict, "due"), theirs.tag]).toEqual(["2026-06-01", "theirs", "Web"]);
  });

  it.each<[keyof Task | "assignees", Partial<Task>, string]>([
    ["assignees", { assignees: [1, 2], assignee: 1 }, "Ada, Leo"],
    ["assignees", { assignees: [], assignee: null }, "Unassigned"],
    ["due", { due: null }, "None"],
    ["tag", { tag: "" }, "Empty"],
    ["checks", { checks: [{ text: "Copy", done: true }] }, "☑ Copy"],
    ["project", { project: null }, "Personal"],
  ])("shows %s %j as %s", (field, changes, text) => {
    const people = { members: [{ id: 1, name: "Ada", role: "owner" as const }, { id: 2, name: "Leo", role: "member" as const }], projects: [] };
    expect(fieldText({ ...base, ...changes }, field as never, people)).toBe(text);
  });
});
