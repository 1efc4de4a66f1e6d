import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fixtureTask } from "../shell/fixture";
import { renderScreen } from "../shell/testing";
import { setView } from "../shell/viewStore";
import type { Task } from "../shell";
import { Timeline } from "./Timeline";
import { calendarViews } from "../calendar";
import { timelineViews } from "./views";

// Only the clock is fixed: the shell's click timer still runs for real.
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2025, 2, 2, 9, 30));
});
afterEach(() => {
  vi.useRealTimers();
  act(() => setView("Board"));
});

const region = () => screen.getByRole("region", { name: "Task timeline" });
const rows = () => [...document.querySelectorAll<HTMLElement>(".timeline-row")];
const bar = (row: HTMLElement) => row.querySelector<HTMLButtonElement>(".timeline-bar");

function renderTimeline(tasks: Task[], shown = new Date(2025, 2, 15, 12)) {
  const ops = { openTask: vi.fn(), setShownMonth: vi.fn() };
  const keyOf = (task: Task) => `WEB-${task.id}`;
  return { ...render(<Timeline tasks={tasks} shownMonth={shown} keyOf={keyOf} {...ops} />), ...ops };
}

describe("the sheet", () => {
  it("heads the month's days with letters, weekend shading and today", () => {
    renderTimeline([fixtureTask(1)]);
    expect(region().tabIndex).toBe(0);
    expect(document.querySelector<HTMLElement>(".timeline-sheet")!.style.getPropertyValue("--days")).toBe("31");
    expect(document.querySelector(".timeline-corner")!.textContent).toBe("Tasks (1)");
    const days = [...document.querySelectorAll(".timeline-day")];
    expect(days.map((d) => d.querySelector(".timeline-letter")!.textContent).slice(0, 3)).toEqual(["S", "S", "M"]);
    expect(days.map((d) => d.className).slice(0, 3)).toEqual(["timeline-day weekend", "timeline-day weekend is-today", "timeline-day"]);
    expect(days[1]!.getAttribute("aria-current")).toBe("date");
    const shades = [...document.querySelectorAll<HTMLElement>(".timeline-shade")];
    expect(shades.filter((s) => s.classList.contains("is-today")).map((s) => s.style.gridColumn)).toEqual(["3"]);
  });

  it("has 28 columns in February 2025", () => {
    renderTimeline([], new Date(2025, 1, 1, 12));
    expect(document.querySelectorAll(".timeline-day")).toHaveLength(28);
  });

  it("says so when no task is visible", () => {
    renderTimeline([]);
    expect(document.querySelector(".timeline-corner")!.textContent).toBe("Tasks (0)");
    expect(screen.getByText("No matching tasks.")).toBeTruthy();
    expect(rows()).toHaveLength(0);
  });
});

describe("task rows", () => {
  const tasks = [
    fixtureTask(1, { title: "Week", status: "In Progress", start_date: "2025-03-03", due: "2025-03-09" }),
    fixtureTask(2, { title: "Short", start_date: "2025-03-03", due: "2025-03-05" }),
    fixtureTask(3, { title: "Milestone", due: "2025-03-05" }),
    fixtureTask(4, { title: "From February", start_date: "2025-02-20", due: "2025-03-10" }),
    fixtureTask(5, { title: "In April", start_date: "2025-04-14", due: "2025-04-16" }),
    fixtureTask(6, { title: "In February", start_date: "2025-02-10" }),
    fixtureTask(7, { title: "Idea" }),
  ];

  it("labels each task with its status and dates, in the given order", () => {
    renderTimeline(tasks);
    expect(rows().map((row) => row.querySelector(".timeline-meta")!.textContent)).toEqual([
      "In Progress · Mar 3 – Mar 9",
      "To Do · Mar 3 – Mar 5",
      "To Do · Due Mar 5",
      "To Do · Feb 20 – Mar 10",
      "To Do · Apr 14 – Apr 16",
      "To Do · Starts Feb 10",
      "To Do · Unscheduled",
    ]);
    expect(rows()[0]!.style.getPropertyValue("--tone")).toBe("#4385ea");
    expect(screen.getByRole("button", { name: /^Week/ }).title).toBe("WEB-1 · Week · In Progress · Mar 3 – Mar 9");
  });

  it("places bars on their grid lines with their marks, the key only on four days or more", () => {
    renderTimeline(tasks);
    const [week, short, milestone, february] = rows().map(bar);
    expect([week, short, milestone, february].map((b) => [b!.style.gridColumn, b!.className, b!.textContent])).toEqual([
      ["4 / 11", "timeline-bar", "WEB-1"],
      ["4 / 7", "timeline-bar", ""],
      ["6 / 7", "timeline-bar milestone", ""],
      ["2 / 12", "timeline-bar before", "WEB-4"],
    ]);
    expect(week!.getAttribute("aria-label")).toBe("WEB-1 · Week · In Progress · Mar 3 – Mar 9");
    expect(bar(rows()[6]!)).toBeNull();
    expect(rows()[6]!.querySelectorAll("button")).toHaveLength(1);
  });

  it("offers a jump to tasks wholly outside the month, at noon of their nearest day", () => {
    const { setShownMonth } = renderTimeline(tasks);
    const april = screen.getByRole("button", { name: "Show In April on 2025-04-14" });
    const february = screen.getByRole("button", { name: "Show In February on 2025-02-10" });
    expect(april.textContent).toBe(" Apr 14 – Apr 16");
    expect(april.querySelector("svg")).toBeTruthy();
    fireEvent.click(april);
    fireEvent.click(february);
    expect(setShownMonth.mock.calls.map(([d]) => (d as Date).toString())).toEqual([
      new Date(2025, 3, 14, 12).toString(),
      new Date(2025, 1, 10, 12).toString(),
    ]);
  });

  it("opens tasks from their label and their bar with the click count", () => {
    const { openTask } = renderTimeline(tasks);
    fireEvent.click(screen.getByRole("button", { name: /^Week/ }), { detail: 1 });
    fireEvent.click(bar(rows()[2]!)!, { detail: 2 });
    expect(openTask.mock.calls.map(([task, count]) => [(task as Task).id, count])).toEqual([
      [1, 1],
      [3, 2],
    ]);
  });

  it("draws only the rows near the view of a long list and keeps the sheet's full height", () => {
    const many = Array.from({ length: 2000 }, (_, i) => fixtureTask(i + 1, { due: "2025-03-05" }));
    renderTimeline(many);
    expect(document.querySelector(".timeline-corner")!.textContent).toBe("Tasks (2000)");
    expect(rows().length).toBeLessThan(60);
    const spacers = [...document.querySelectorAll<HTMLElement>(".timeline-sheet > div:not([class])")];
    const drawn = rows().length;
    expect(spacers.map((s) => s.style.height)).toEqual(["0px", `${(2000 - drawn) * 58}px`]);

    Object.defineProperty(region(), "scrollTop", { value: 48 + 58 * 1000, configurable: true });
    fireEvent.scroll(region());
    expect(rows()[0]!.textContent).toContain(`Task ${1000 - 8 + 1}`);
    expect(spacers[0]!.style.height).toBe(`${(1000 - 8) * 58}px`);
  });
});

describe("the Timeline in the workspace screen", () => {
  it("shares the shown month with the Calendar and follows the filters", () => {
    renderScreen({ views: { ...calendarViews, ...timelineViews } });
    act(() => setView("Gantt"));
    expect(document.querySelector(".month-title")!.textContent).toBe("March 2025");
    fireEvent.click(screen.getByRole("button", { name: "Previous month" }));
    act(() => setView("Calendar"));
    expect(document.querySelector(".month-title")!.textContent).toBe("February 2025");
    fireEvent.click(screen.getByRole("button", { name: "Next month" }));
    act(() => setView("Gantt"));
    expect(document.querySelector(".month-title")!.textContent).toBe("March 2025");

    expect(document.querySelector(".timeline-corner")!.textContent).toBe("Tasks (3)");
    fireEvent.click(screen.getByRole("button", { name: "Filter" }));
    fireEvent.change(screen.getByLabelText("Priority"), { target: { value: "High" } });
    expect(document.querySelector(".timeline-corner")!.textContent).toBe("Tasks (2)");
    expect(within(region()).queryByText("Write launch copy")).toBeNull();
  });
});
