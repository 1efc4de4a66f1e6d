import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fixtureTask } from "../shell/fixture";
import { renderScreen } from "../shell/testing";
import { setView } from "../shell/viewStore";
import type { Task } from "../shell";
import { Calendar } from "./Calendar";
import { calendarViews } from "./views";

// Only the clock is fixed: the shell's click timer still runs for real.
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2025, 2, 5, 9, 30));
});
afterEach(() => {
  vi.useRealTimers();
  act(() => setView("Board"));
});

const cell = (day: string) => document.querySelector<HTMLElement>(`td[data-day="${day}"]`)!;
const dayButton = (day: string) => within(cell(day)).getAllByRole("button")[0]!;
const title = () => document.querySelector(".month-title")?.textContent;

function renderCalendar(tasks: Task[], options: { viewer?: boolean; shown?: Date } = {}) {
  const ops = { newTask: vi.fn(), openTask: vi.fn(), setShownMonth: vi.fn() };
  const props = { tasks, shownMonth: options.shown ?? new Date(), isViewer: options.viewer ?? false, ...ops };
  return { ...render(<Calendar {...props} />), ...ops };
}

describe("the month grid", () => {
  it("shows the month from Monday with 42 days, today and the outside days marked", () => {
    renderCalendar([]);
    expect(title()).toBe("March 2025");
    expect(screen.getAllByRole("columnheader").map((th) => th.textContent)).toEqual(["Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"]);
    const cells = [...document.querySelectorAll("td")];
    expect(cells).toHaveLength(42);
    expect(cells[0]!.dataset.day).toBe("2025-02-24");
    expect(cells.filter((td) => td.classList.contains("outside"))).toHaveLength(11);
    expect(document.querySelectorAll("td.today")).toHaveLength(1);
    expect(cell("2025-03-05").className).toContain("today");
    expect(cell("2025-03-05").getAttribute("aria-current")).toBe("date");
    expect(dayButton("2025-03-05").textContent).toBe("5");
  });

  it("puts each task on its due day in the given order, outside days included", () => {
    const tasks = [
      fixtureTask(1, { title: "Second on the fifth", due: "2025-03-05" }),
      fixtureTask(2, { title: "Late February", due: "2025-02-25" }),
      fixtureTask(3, { title: "Only a start", start_date: "2025-03-05" }),
      fixtureTask(4, { title: "First on the fifth, with a title long enough to be cut", due: "2025-03-05", start_date: "2025-03-01" }),
      fixtureTask(5, { title: "Next year", due: "2026-03-05" }),
    ];
    renderCalendar(tasks);
    const onFifth = within(cell("2025-03-05")).getAllByRole("button").slice(1);
    expect(onFifth.map((b) => b.textContent)).toEqual(["Second on the fifth", "First on the fifth, with a title long enough to be cut"]);
    expect(onFifth[1]!.title).toBe("First on the fifth, with a title long enough to be cut");
    expect(within(cell("2025-02-25")).getByRole("button", { name: "Late February" })).toBeTruthy();
    expect(screen.queryByText("Only a start")).toBeNull();
    expect(screen.queryByText("Next year")).toBeNull();
  });

  it("opens a task with the click count and adds a To Do task on any day, outside ones too", () => {
    const task = fixtureTask(1, { title: "Review", due: "2025-04-02" });
    const { openTask, newTask } = renderCalendar([task]);
    fireEvent.click(screen.getByRole("button", { name: "Review" }), { detail: 2 });
    expect(openTask).toHaveBeenCalledWith(task, 2);
    fireEvent.click(dayButton("2025-04-02"));
    expect(newTask).toHaveBeenCalledWith("To Do", "2025-04-02");
  });

  it("disables the day numbers for viewers and still opens their tasks", () => {
    const task = fixtureTask(1, { title: "Review", due: "2025-03-10" });
    const { openTask, newTask } = renderCalendar([task], { viewer: true });
    const days = [...document.querySelectorAll<HTMLButtonElement>(".calendar-day")];
    expect(days.every((b) => b.disabled)).toBe(true);
    fireEvent.click(dayButton("2025-03-10"));
    expect(newTask).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Review" }));
    expect(openTask).toHaveBeenCalledWith(task, 0);
  });

  it("steps to the first of the neighbouring months and back to now", () => {
    const { setShownMonth } = renderCalendar([], { shown: new Date(2024, 11, 20, 12) });
    expect(title()).toBe("December 2024");
    fireEvent.click(screen.getByRole("button", { name: "Next month" }));
    fireEvent.click(screen.getByRole("button", { name: "Previous month" }));
    fireEvent.click(screen.getByRole("button", { name: "Today" }));
    const [next, previous, today] = setShownMonth.mock.calls.map(([date]) => date as Date);
    expect([next, previous].map((d) => [d!.getFullYear(), d!.getMonth(), d!.getDate()])).toEqual([
      [2025, 0, 1],
      [2024, 10, 1],
    ]);
    expect(today!.getTime()).toBe(new Date(2025, 2, 5, 9, 30).getTime());
  });
});

describe("the Calendar in the workspace screen", () => {
  const openCalendar = (role?: "viewer") => {
    const result = renderScreen({ role, views: calendarViews });
    act(() => setView("Calendar"));
    return result;
  };

  it("keeps the shown month when another scope is chosen", () => {
    openCalendar();
    fireEvent.click(screen.getByRole("button", { name: "Next month" }));
    expect(title()).toBe("April 2025");
    fireEvent.click(screen.getByRole("button", { name: "All tasks" }));
    expect(title()).toBe("April 2025");
    fireEvent.click(screen.getByRole("button", { name: "Today" }));
    expect(title()).toBe("March 2025");
  });

  it("shows only the tasks that the search keeps", () => {
    openCalendar();
    expect(within(cell("2025-03-05")).getByRole("button", { name: "Design the landing page" })).toBeTruthy();
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "launch copy" } });
    expect(screen.queryByRole("button", { name: "Design the landing page" })).toBeNull();
    expect(within(cell("2025-03-12")).getByRole("button", { name: "Write launch copy" })).toBeTruthy();
  });

  it("opens the preview of a task clicked from the keyboard", () => {
    openCalendar("viewer");
    fireEvent.click(screen.getByRole("button", { name: "Design the landing page" }));
    expect(screen.getByRole("dialog")).toBeTruthy();
  });
});
