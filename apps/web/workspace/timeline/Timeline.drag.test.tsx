import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from "vitest";
import type { Rescheduled, TaskDates } from "../reschedule";
import { fixtureSnapshot, fixtureTask } from "../shell/fixture";
import { renderScreen } from "../shell/testing";
import { setView } from "../shell/viewStore";
import type { Task } from "../shell";
import { Timeline } from "./Timeline";
import { timelineViews } from "./views";

/** The width of a day column in these tests: the layout-less page measures nothing. */
const DAY = 30;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2025, 2, 2, 9, 30));
  vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
    const width = this.classList.contains("timeline-day") ? DAY : 0;
    return { x: 0, y: 0, left: 0, top: 0, width, height: 0, right: width, bottom: 0, toJSON: () => ({}) } as DOMRect;
  });
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  act(() => setView("Board"));
});

const week = fixtureTask(1, { title: "Week", start_date: "2025-03-03", due: "2025-03-09" });
const due = fixtureTask(2, { title: "Due only", due: "2025-03-05" });
const late = fixtureTask(3, { title: "Late", start_date: "2025-03-28", due: "2025-03-31" });

const barOf = (title: string) => screen.getByRole("button", { name: new RegExp(`^WEB-\\d+ · ${title} · `) });
const liveDates = () => document.querySelector(".timeline-drag-dates")?.textContent ?? null;

/** A save that waits for the test to settle it. */
function heldSave() {
  const settles: ((result: Rescheduled) => void)[] = [];
  const save = vi.fn<SaveDates>(() => new Promise((settle) => settles.push(settle)));
  return { save, settle: (result: Rescheduled) => act(async () => settles.shift()!(result)) };
}

type SaveDates = (task: Task, dates: TaskDates) => Promise<Rescheduled>;

function renderTimeline(tasks: Task[], options: { save?: Mock<SaveDates>; busy?: boolean; viewer?: boolean } = {}) {
  const ops = { openTask: vi.fn(), setShownMonth: vi.fn() };
  const save = options.save ?? vi.fn<SaveDates>(async () => ({ ok: true }));
  const reschedule = options.viewer ? undefined : { busy: options.busy ?? false, save };
  const keyOf = (task: Task) => `WEB-${task.id}`;
  const view = render(<Timeline tasks={tasks} shownMonth={new Date(2025, 2, 15, 12)} keyOf={keyOf} reschedule={reschedule} {...ops} />);
  return { ...view, ...ops, save };
}

/** Presses at x = 100 on the target (a bar or one of its grips), moves by `dx` and releases unless told not to. */
function drag(target: Element, dx: number, { release = true } = {}) {
  fireEvent.pointerDown(target, { pointerId: 1, button: 0, isPrimary: true, clientX: 100, clientY: 10 });
  fireEvent.pointerMove(window, { pointerId: 1, clientX: 100 + dx / 2, clientY: 10 });
  fireEvent.pointerMove(window, { pointerId: 1, clientX: 100 + dx, clientY: 10 });
  if (!release) return;
  fireEvent.pointerUp(window, { pointerId: 1, clientX: 100 + dx, clientY: 10 });
  fireEvent.click(target);
}

describe("dragging a bar", () => {
  it.each([
    ["the bar moves both dates", "Week", null, 62, "Mar 5 – Mar 11", { start_date: "2025-03-05", due: "2025-03-11" }],
    ["the start grip moves the start only", "Week", "start", 2 * DAY, "Mar 5 – Mar 9", { start_date: "2025-03-05", due: "2025-03-09" }],
    ["the start stops at the due date", "Week", "start", 12 * DAY, "Mar 9", { start_date: "2025-03-09", due: "2025-03-09" }],
    ["the due grip moves the due date only", "Week", "end", -2 * DAY, "Mar 3 – Mar 7", { start_date: "2025-03-03", due: "2025-03-07" }],
    ["the due date stops at the start", "Week", "end", -9 * DAY, "Mar 3", { start_date: "2025-03-03", due: "2025-03-03" }],
    ["a task with one date moves that date", "Due only", null, -DAY, "Due Mar 4", { start_date: null, due: "2025-03-04" }],
    ["a bar never leaves the month under the pointer", "Late", null, 10 * DAY, "Mar 31 – Apr 3", { start_date: "2025-03-31", due: "2025-04-03" }],
  ])("%s, shows the dates as it goes and saves them", (_, title, grip, dx, text, dates) => {
    const { save, openTask } = renderTimeline([week, due, late]);
    const bar = barOf(title);
    const target = grip ? bar.querySelector(`[data-grip="${grip}"]`)! : bar;
    drag(target, dx, { release: false });
    expect(liveDates()).toBe(text);
    expect(bar.closest(".timeline-row")!.querySelector(".timeline-meta")!.textContent).toBe(`To Do · ${text}`);
    fireEvent.pointerUp(window, { pointerId: 1, clientX: 100 + dx, clientY: 10 });
    fireEvent.click(target);
    expect(liveDates()).toBeNull();
    expect(save).toHaveBeenCalledTimes(1);
    expect(save.mock.calls[0]![1]).toEqual(dates);
    // The release's click opens nothing.
    expect(openTask).not.toHaveBeenCalled();
  });

  it("follows the pointer by whole days over the grid", () => {
    renderTimeline([week]);
    const bar = barOf("Week");
    expect(bar.style.gridColumn).toBe("4 / 11");
    drag(bar, DAY + 4, { release: false });
    expect(bar.style.gridColumn).toBe("5 / 12");
    fireEvent.pointerMove(window, { pointerId: 1, clientX: 100 - 3 * DAY, clientY: 10 });
    expect(bar.style.gridColumn).toBe("2 / 8");
    expect(bar.className).toContain("before");
    expect(bar.closest(".timeline-row")!.className).toContain("dragging");
  });

  it("gives a range two grips and a task with one date none but itself", () => {
    renderTimeline([week, due]);
    expect([...barOf("Week").querySelectorAll("[data-grip]")].map((g) => g.getAttribute("data-grip"))).toEqual(["start", "end"]);
    expect(barOf("Due only").querySelectorAll("[data-grip]")).toHaveLength(0);
  });

  it("cancels on Escape: the bar goes back, nothing is saved or opened", () => {
    const { save, openTask } = renderTimeline([week]);
    const bar = barOf("Week");
    drag(bar, 3 * DAY, { release: false });
    const escape = fireEvent.keyDown(bar, { key: "Escape" });
    expect(escape).toBe(false);
    expect(bar.style.gridColumn).toBe("4 / 11");
    fireEvent.pointerUp(window, { pointerId: 1, clientX: 100 + 3 * DAY, clientY: 10 });
    fireEvent.click(bar);
    expect(save).not.toHaveBeenCalled();
    expect(openTask).not.toHaveBeenCalled();
    // The next plain click opens the task again.
    fireEvent.pointerDown(bar, { pointerId: 2, button: 0, isPrimary: true, clientX: 50, clientY: 10 });
    fireEvent.pointerUp(window, { pointerId: 2, clientX: 50, clientY: 10 });
    fireEvent.click(bar, { detail: 1 });
    expect(openTask).toHaveBeenCalledTimes(1);
  });

  it("swallows no later click when the view goes away in the middle of a drag", () => {
    const { unmount } = renderTimeline([week]);
    drag(barOf("Week"), 3 * DAY, { release: false });
    unmount();
    const elsewhere = document.body.appendChild(document.createElement("button"));
    const clicked = vi.fn();
    elsewhere.addEventListener("click", clicked);
    fireEvent.click(elsewhere);
    expect(clicked).toHaveBeenCalledTimes(1);
    elsewhere.remove();
  });

  it("stays a click when the pointer moves less than a few pixels", () => {
    const { save, openTask } = renderTimeline([week]);
    drag(barOf("Week"), 3);
    expect(save).not.toHaveBeenCalled();
    expect(openTask).toHaveBeenCalledTimes(1);
  });

  it("shows the new dates while saving and puts the bar back when the save fails", async () => {
    const { save, settle } = heldSave();
    renderTimeline([week], { save });
    const bar = barOf("Week");
    drag(bar, 2 * DAY);
    expect(bar.style.gridColumn).toBe("6 / 13");
    expect(bar.closest(".timeline-row")!.className).toContain("saving");
    await settle({ ok: false });
    expect(bar.style.gridColumn).toBe("4 / 11");
    expect(bar.closest(".timeline-row")!.className).not.toContain("saving");
  });

  it("keeps the new dates after a save until the snapshot that holds them", async () => {
    const { save, settle } = heldSave();
    const { rerender, openTask, setShownMonth } = renderTimeline([week], { save });
    drag(barOf("Week"), 2 * DAY);
    await settle({ ok: true, task: { ...week, version: 2, start_date: "2025-03-05", due: "2025-03-11" } });
    expect(barOf("Week").style.gridColumn).toBe("6 / 13");
    const moved = { ...week, version: 2, start_date: "2025-03-05", due: "2025-03-11" };
    const keyOf = (task: Task) => `WEB-${task.id}`;
    rerender(<Timeline tasks={[moved]} shownMonth={new Date(2025, 2, 15, 12)} keyOf={keyOf} reschedule={{ busy: false, save }} openTask={openTask} setShownMonth={setShownMonth} />);
    expect(barOf("Week").style.gridColumn).toBe("6 / 13");
    expect(barOf("Week").closest(".timeline-row")!.className).not.toContain("saving");
  });

  it.each([
    ["viewers", { viewer: true }],
    ["anyone while another save runs", { busy: true }],
  ])("cannot be done by %s: the bar only opens its task", (_, options) => {
    const { save, openTask } = renderTimeline([week], options);
    const bar = barOf("Week");
    expect(bar.querySelectorAll("[data-grip]")).toHaveLength(0);
    drag(bar, 3 * DAY, { release: false });
    expect(bar.style.gridColumn).toBe("4 / 11");
    fireEvent.pointerUp(window, { pointerId: 1, clientX: 100 + 3 * DAY, clientY: 10 });
    fireEvent.keyDown(bar, { key: "ArrowRight", altKey: true });
    fireEvent.click(bar, { detail: 1 });
    expect(save).not.toHaveBeenCalled();
    expect(openTask).toHaveBeenCalledTimes(1);
  });
});

describe("moving a bar by keys", () => {
  it.each([
    ["Alt+→ moves it a day", { key: "ArrowRight", altKey: true }, { start_date: "2025-03-04", due: "2025-03-10" }],
    ["Alt+← moves it back a day", { key: "ArrowLeft", altKey: true }, { start_date: "2025-03-02", due: "2025-03-08" }],
    ["Alt+Shift+→ moves its due date", { key: "ArrowRight", altKey: true, shiftKey: true }, { start_date: "2025-03-03", due: "2025-03-10" }],
    ["Alt+Shift+← moves its due date back", { key: "ArrowLeft", altKey: true, shiftKey: true }, { start_date: "2025-03-03", due: "2025-03-08" }],
  ])("%s", (_, keys, dates) => {
    const { save } = renderTimeline([week]);
    expect(fireEvent.keyDown(barOf("Week"), keys)).toBe(false);
    expect(save.mock.calls.map(([, d]) => d)).toEqual([dates]);
  });

  it("leaves other keys alone", () => {
    const { save } = renderTimeline([week]);
    expect(fireEvent.keyDown(barOf("Week"), { key: "ArrowRight" })).toBe(true);
    expect(fireEvent.keyDown(barOf("Week"), { key: "ArrowUp", altKey: true })).toBe(true);
    expect(save).not.toHaveBeenCalled();
  });

  it("sends quick presses as one more save with the newest dates, on the saved record", async () => {
    const { save, settle } = heldSave();
    renderTimeline([week], { save });
    const bar = barOf("Week");
    for (let i = 0; i < 3; i++) fireEvent.keyDown(bar, { key: "ArrowRight", altKey: true });
    expect(bar.style.gridColumn).toBe("7 / 14");
    expect(save).toHaveBeenCalledTimes(1);
    const saved = { ...week, version: 2, start_date: "2025-03-04", due: "2025-03-10" };
    await settle({ ok: true, task: saved });
    expect(save.mock.calls.map(([task, dates]) => [task.version, dates])).toEqual([
      [1, { start_date: "2025-03-04", due: "2025-03-10" }],
      [2, { start_date: "2025-03-06", due: "2025-03-12" }],
    ]);
    await settle({ ok: true, task: { ...saved, version: 3 } });
    expect(save).toHaveBeenCalledTimes(2);
  });

  it("takes the month along when the bar would leave it", () => {
    const { setShownMonth } = renderTimeline([fixtureTask(4, { title: "Last day", due: "2025-03-31" })]);
    fireEvent.keyDown(barOf("Last day"), { key: "ArrowRight", altKey: true });
    expect((setShownMonth.mock.calls[0]![0] as Date).toString()).toBe(new Date(2025, 3, 1, 12).toString());
  });
});

describe("rescheduling in the workspace screen", () => {
  const taskOf = (id: number) => fixtureSnapshot().tasks.find((t) => t.id === id)!;

  it("saves the whole task with its new dates as the editor does, and says Saved", async () => {
    const save = vi.fn(async () => fixtureSnapshot());
    renderScreen({ views: timelineViews, save });
    act(() => setView("Gantt"));
    const bar = await screen.findByRole("button", { name: /^WEB-12 · Design the landing page/ });
    fireEvent.keyDown(bar, { key: "ArrowRight", altKey: true });
    expect(save).toHaveBeenCalledWith("task", { ...taskOf(12), due: "2025-03-06", createIssue: false, updateIssue: false }, { base: taskOf(12) });
    expect(await screen.findByText("Saved")).toBeTruthy();
  });

  it("shows the failure's message in the toast and the bar where it was", async () => {
    const save = vi.fn(async () => {
      throw new Error("The start date must be on or before the due date.");
    });
    renderScreen({ views: timelineViews, save });
    act(() => setView("Gantt"));
    const bar = await screen.findByRole("button", { name: /^WEB-12 · / });
    const before = bar.style.gridColumn;
    fireEvent.keyDown(bar, { key: "ArrowRight", altKey: true });
    expect(await screen.findByText("The start date must be on or before the due date.")).toBeTruthy();
    expect(bar.style.gridColumn).toBe(before);
  });

  it("lets viewers only look", async () => {
    const save = vi.fn(async () => fixtureSnapshot("viewer"));
    renderScreen({ role: "viewer", views: timelineViews, save });
    act(() => setView("Gantt"));
    const bar = await screen.findByRole("button", { name: /^WEB-12 · / });
    fireEvent.keyDown(bar, { key: "ArrowRight", altKey: true });
    expect(bar.className).not.toContain("movable");
    expect(save).not.toHaveBeenCalled();
  });
});
