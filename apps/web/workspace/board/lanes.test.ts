import { describe, expect, it } from "vitest";
import { boardLanes, draggedTaskId, droppedTask, planMove } from "./lanes";

const task = (id: number, status: string, extra: Record<string, unknown> = {}) => ({ id, status, title: `Task ${id}`, ...extra });

describe("boardLanes", () => {
  it.each([
    ["no tasks", [], ["To Do", "In Progress", "In Review", "Done"]],
    ["a Backlog task", ["Backlog"], ["Backlog", "To Do", "In Progress", "In Review", "Done"]],
    ["a Blocked task", ["Blocked"], ["To Do", "In Progress", "In Review", "Blocked", "Done"]],
    ["every status", ["Done", "Blocked", "Backlog", "To Do"], ["Backlog", "To Do", "In Progress", "In Review", "Blocked", "Done"]],
    ["an unknown status", ["Archived"], ["To Do", "In Progress", "In Review", "Done"]],
  ])("with %s shows the lanes %j", (_, statuses, lanes) => {
    const tasks = statuses.map((status, i) => task(i + 1, status));
    expect(boardLanes(tasks).map((lane) => lane.status)).toEqual(lanes);
  });

  it("keeps the given order inside each lane", () => {
    const tasks = [task(5, "Done"), task(2, "To Do"), task(9, "Done"), task(1, "To Do")];
    const lanes = boardLanes(tasks);
    expect(lanes.find((lane) => lane.status === "To Do")!.tasks.map((t) => t.id)).toEqual([2, 1]);
    expect(lanes.find((lane) => lane.status === "Done")!.tasks.map((t) => t.id)).toEqual([5, 9]);
  });
});

describe("drop data", () => {
  it.each([
    ["12", 12],
    [" 12\n", 12],
    ["", null],
    ["12abc", null],
    ["-3", null],
    ["1.5", null],
    ["https://example.com/12", null],
  ])("reads %j as %j", (text, id) => {
    expect(draggedTaskId(text)).toBe(id);
  });

  it("finds only visible tasks", () => {
    const visible = [task(3, "To Do"), task(4, "Done")];
    expect(droppedTask("4", visible)?.id).toBe(4);
    expect(droppedTask("5", visible)).toBeUndefined();
    expect(droppedTask("", visible)).toBeUndefined();
  });
});

describe("planMove", () => {
  const plain = task(1, "To Do", { version: 3, estimate: { hours: 2 } });
  const linked = task(2, "In Review", { issue: 41 });

  it.each([
    ["the same status", plain, "To Do", false],
    ["an empty status", plain, "", false],
    ["a viewer", plain, "Done", true],
    ["a viewer with a linked task", linked, "Done", true],
  ] as const)("does nothing for %s", (_, t, status, viewer) => {
    expect(planMove(t, status, viewer)).toEqual({ kind: "none" });
  });

  it("saves the whole record with the new status", () => {
    expect(planMove(plain, "Done", false)).toEqual({ kind: "save", task: { ...plain, status: "Done" } });
    expect(plain.status).toBe("To Do");
  });

  it("opens a task with a linked issue in the editor instead of saving", () => {
    expect(planMove(linked, "Done", false)).toEqual({ kind: "edit", task: { ...linked, status: "Done" } });
  });
});
