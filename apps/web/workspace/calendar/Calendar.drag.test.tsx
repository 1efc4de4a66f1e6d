import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from "vitest";
import type { Rescheduled, TaskDates } from "../reschedule";
import { fixtureSnapshot, fixtureTask } from "../shell/fixture";
import { renderScreen } from "../shell/testing";
import { setView } from "../shell/viewStore";
import type { Task } from "../shell";
import { Calendar } from "./Calendar";
import { calendarViews } from "./views";

type SaveDates = (task: Task, dates: TaskDates) => Promise<Rescheduled>;

// The layout-less page has no geometry: the pointer's x names the day cell under it.
let under: Element | null = null;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2025, 2, 5, 9, 30));
  document.elementFromPoint = () => under;
});
afterEach(() => {
  vi.useRealTimers();
  under = null;
  act(() => setView("Board"));
});

const cell = (day: string) => document.querySelector<HTMLElement>(`td[data-day="${day}"]`)!;
const taskIn = (day: string, title: string) => within(cell(day)).getByRole("button", { name: title });
const ghost = () => document.querySelector(".calendar-ghost");

const review = fixtureTask(1, { title: "Review", start_date: "2025-03-03", due: "2025-03-05" });
const launch = fixtureTask(2, { title: "Launch", due: "2025-03-12" });

function heldSave() {
  const settles: ((result: Rescheduled) => void)[] = [];
  const save = vi.fn<SaveDates>(() => new Promise((settle) => settles.push(settle)));
  return { save, settle: (result: Rescheduled) => act(async () => settles.shift()!(result)) };
}

function renderCalendar(tasks: Task[], options: { save?: Mock<SaveDates>; viewer?: boolean; busy?: boolean } = {}) {
  const ops = { newTask: vi.fn(), openTask: vi.fn(), setShownMonth: vi.fn() };
  const save = options.save ?? vi.fn<SaveDates>(async () => ({ ok: true }));
  const reschedule = options.viewer ? undefined : { busy: options.busy ?? false, save };
  const view = render(<Calendar tasks={tasks} shownMonth={new Date()} isViewer={options.viewer ?? false} reschedule={reschedule} {...ops} />);
  return { ...view, ...ops, save };
}

/** Presses the button, moves over the cell of `day` and releases there unless told not to. */
function drag(button: Element, day: string | null, { release = true } = {}) {
  fireEvent.pointerDown(button, { pointerId: 1, button: 0, isPrimary: true, clientX: 10, clientY: 10 });
  under = day ? cell(day) : null;
  fireEvent.pointerMove(window, { pointerId: 1, clientX: 60, clientY: 90 });
  if (!release) return;
  fireEvent.pointerUp(window, { pointerId: 1, clientX: 60, clientY: 90 });
  fireEvent.click(button);
}

describe("dragging a task to another day", () => {
  it("shows the day it would get and saves the due date there, the start moved with it", () => {
    const { save, openTask } = renderCalendar([review, launch]);
    const button = taskIn("2025-03-05", "Review");
    drag(button, "2025-03-19", { release: false });
    expect(ghost()!.textContent).toBe("ReviewDue Mar 19");
    expect(cell("2025-03-19").className).toContain("drop-target");
    expect(button.className).toContain("dragging");
    fireEvent.pointerUp(window, { pointerId: 1, clientX: 60, clientY: 90 });
    fireEvent.click(button);
    expect(ghost()).toBeNull();
    expect(save.mock.calls.map(([task, dates]) => [task.id, dates])).toEqual([[1, { start_date: "2025-03-17", due: "2025-03-19" }]]);
    expect(openTask).not.toHaveBeenCalled();
    // It shows on its new day at once, and keeps the focus there.
    expect(taskIn("2025-03-19", "Review")).toBe(document.activeElement);
  });

  it.each([
    ["on its own day", "2025-03-05"],
    ["off the grid", null],
  ])("saves nothing when released %s", (_, day) => {
    const { save } = renderCalendar([review]);
    drag(taskIn("2025-03-05", "Review"), day);
    expect(save).not.toHaveBeenCalled();
    expect(taskIn("2025-03-05", "Review")).toBeTruthy();
  });

  it("cancels on Escape", () => {
    const { save, openTask } = renderCalendar([review]);
    const button = taskIn("2025-03-05", "Review");
    drag(button, "2025-03-20", { release: false });
    fireEvent.keyDown(button, { key: "Escape" });
    expect(ghost()).toBeNull();
    fireEvent.pointerUp(window, { pointerId: 1, clientX: 60, clientY: 90 });
    fireEvent.click(button);
    expect(save).not.toHaveBeenCalled();
    expect(openTask).not.toHaveBeenCalled();
  });

  it("puts the task back on its day when the save fails", async () => {
    const { save, settle } = heldSave();
    renderCalendar([review], { save });
    drag(taskIn("2025-03-05", "Review"), "2025-03-07");
    expect(taskIn("2025-03-07", "Review").className).toContain("saving");
    await settle({ ok: false });
    expect(taskIn("2025-03-05", "Review").className).not.toContain("saving");
    expect(within(cell("2025-03-07")).queryByRole("button", { name: "Review" })).toBeNull();
  });

  it.each([
    ["viewers", { viewer: true }],
    ["anyone while another save runs", { busy: true }],
  ])("cannot be done by %s", (_, options) => {
    const { save, openTask } = renderCalendar([review], options);
    const button = taskIn("2025-03-05", "Review");
    drag(button, "2025-03-07", { release: false });
    expect(ghost()).toBeNull();
    fireEvent.pointerUp(window, { pointerId: 1, clientX: 60, clientY: 90 });
    fireEvent.keyDown(button, { key: "ArrowRight", altKey: true });
    fireEvent.click(button, { detail: 1 });
    expect(save).not.toHaveBeenCalled();
    expect(openTask).toHaveBeenCalledTimes(1);
  });
});

describe("moving a task by keys", () => {
  it.each([
    ["Alt+→ a day later", "ArrowRight", { start_date: "2025-03-04", due: "2025-03-06" }, "2025-03-06"],
    ["Alt+← a day earlier", "ArrowLeft", { start_date: "2025-03-02", due: "2025-03-04" }, "2025-03-04"],
    ["Alt+↓ a week later", "ArrowDown", { start_date: "2025-03-10", due: "2025-03-12" }, "2025-03-12"],
    ["Alt+↑ a week earlier", "ArrowUp", { start_date: "2025-02-24", due: "2025-02-26" }, "2025-02-26"],
  ])("%s, keeping the focus on it", (_, key, dates, day) => {
    const { save } = renderCalendar([review]);
    taskIn("2025-03-05", "Review").focus();
    expect(fireEvent.keyDown(taskIn("2025-03-05", "Review"), { key, altKey: true })).toBe(false);
    expect(save.mock.calls.map(([, d]) => d)).toEqual([dates]);
    expect(taskIn(day, "Review")).toBe(document.activeElement);
  });

  it("shows the task's month when it moves off the six weeks", () => {
    const { setShownMonth } = renderCalendar([fixtureTask(3, { title: "Spring", due: "2025-04-03" })]);
    fireEvent.keyDown(taskIn("2025-04-03", "Spring"), { key: "ArrowDown", altKey: true });
    expect((setShownMonth.mock.calls[0]![0] as Date).toString()).toBe(new Date(2025, 3, 10, 12).toString());
  });

  it("leaves other keys alone", () => {
    const { save } = renderCalendar([review]);
    expect(fireEvent.keyDown(taskIn("2025-03-05", "Review"), { key: "ArrowDown" })).toBe(true);
    expect(fireEvent.keyDown(taskIn("2025-03-05", "Review"), { key: "ArrowDown", altKey: true, shiftKey: true })).toBe(true);
    expect(save).not.toHaveBeenCalled();
  });
});

describe("rescheduling in the workspace screen", () => {
  it("saves through the task save, says Saved, and shows a failure in the toast", async () => {
    const task = fixtureSnapshot().tasks.find((t) => t.id === 13)!;
    const save = vi
      .fn()
      .mockResolvedValueOnce(fixtureSnapshot())
      .mockRejectedValueOnce(new Error("Someone else changed this task in the meantime."));
    const { rerender } = renderScreen({ views: calendarViews, save });
    act(() => setView("Calendar"));
    drag(taskIn("2025-03-12", "Write launch copy"), "2025-03-14");
    expect(save).toHaveBeenCalledWith("task", { ...task, due: "2025-03-14", createIssue: false, updateIssue: false }, { base: task });
    expect(await screen.findByText("Saved")).toBeTruthy();
    const moved = { ...task, due: "2025-03-14", version: 2 };
    rerender({ data: { ...fixtureSnapshot(), tasks: fixtureSnapshot().tasks.map((t) => (t.id === 13 ? moved : t)) } });

    fireEvent.keyDown(taskIn("2025-03-14", "Write launch copy"), { key: "ArrowRight", altKey: true });
    expect(save).toHaveBeenLastCalledWith("task", { ...moved, due: "2025-03-15", createIssue: false, updateIssue: false }, { base: moved });
    expect(await screen.findByText("Someone else changed this task in the meantime.")).toBeTruthy();
    expect(taskIn("2025-03-14", "Write launch copy")).toBeTruthy();
  });
});
