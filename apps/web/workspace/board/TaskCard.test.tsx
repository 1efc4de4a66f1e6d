import { screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { today } from "../../core/records";
import { fixtureTask, renderView } from "./testing";

const card = (title: string) => screen.getByText(title).closest("button")!;
const checks = (done: number, total: number) => Array.from({ length: total }, (_, i) => ({ text: `Step ${i}`, done: i < done }));

describe("task card", () => {
  it("shows key, issue marker, priority, title, tag, sync state and meta in order", () => {
    const task = fixtureTask(21, {
      project: 2,
      title: "Offline mode",
      priority: "High",
      tag: "Backend",
      issue: 41,
      sync: "failed",
      due: "2031-03-05",
      checks: checks(1, 3),
      assignee: 2,
    });
    renderView("Board", [task], { data: { feed: [{ id: 1, task: 21, kind: "comment", author: 1, body: "Hi", created_at: "2026-01-01T00:00:00Z" }] } });
    const el = card("Offline mode");
    expect(el.textContent).toBe("APP-21 #41Offline modeBackendfailedMar 511/3GH");
    expect(within(el).getByTitle("High priority")).toBeTruthy();
    expect(el.querySelector(".card-issue svg")).not.toBeNull();
    expect(within(el).getByRole("group", { name: "Grace Hopper" })).toBeTruthy();
  });

  it.each([
    ["travel", "Illustration of a tropical island at sunset"],
    ["checkin", "Check-in screen designs"],
    ["anything", "Check-in screen designs"],
  ])("draws the cover for art %j", (art, name) => {
    renderView("Board", [fixtureTask(1, { art })]);
    expect(screen.getByRole("img", { name })).toBeTruthy();
  });

  it("shows no cover, badges or bar where the task has none", () => {
    renderView("Board", [fixtureTask(1, { title: "Bare", sync: "synced" })]);
    const el = card("Bare");
    expect(el.querySelector(".card-cover, .card-badges, .card-bar")).toBeNull();
    expect(el.textContent).toBe("WEB-1Bare–");
  });

  it("fills the bar by the share of done checks and counts them", () => {
    renderView("Board", [fixtureTask(1, { title: "Half", checks: checks(2, 4) })]);
    const el = card("Half");
    expect(el.querySelector<HTMLElement>(".card-bar-fill")!.style.width).toBe("50%");
    expect(within(el).getByText("2/4")).toBeTruthy();
  });

  it.each([
    ["To Do", true],
    ["Done", false],
  ] as const)("shows Today in red for a task due today in %s: %s", (status, red) => {
    renderView("Board", [fixtureTask(1, { title: "Due", status, due: today() })]);
    const due = within(card("Due")).getByText("Today");
    expect(due.classList.contains("card-due-late")).toBe(red);
  });

  it("greys out and strikes through a done task's title", () => {
    renderView("Board", [fixtureTask(1, { title: "Shipped", status: "Done" })]);
    expect(screen.getByText("Shipped").classList.contains("card-title-done")).toBe(true);
  });

  it("shows three of five assignees and +2, named in full", () => {
    renderView("Board", [fixtureTask(1, { title: "Crowd", assignees: [1, 2, 3, 6, 5], assignee: 1 })]);
    const group = within(card("Crowd")).getByRole("group");
    expect(group.getAttribute("aria-label")).toBe("Ada Lovelace, Grace Hopper, Alan Turing, Margaret Hamilton, Linus Guest");
    expect([...group.children].map((chip) => chip.textContent)).toEqual(["AL", "GH", "AT", "+2"]);
  });

  it("gives an unassigned task one empty chip", () => {
    renderView("Board", [fixtureTask(1, { title: "Nobody" })]);
    const group = within(card("Nobody")).getByRole("group", { name: "Unassigned" });
    expect([...group.children].map((chip) => chip.textContent)).toEqual(["–"]);
  });

  it.each([
    ["Design", "tag-1"],
    ["design", "tag-0"],
  ])("tints the tag %s with %s", (tag, tint) => {
    renderView("Board", [fixtureTask(1, { tag })]);
    expect(screen.getByText(tag).classList.contains(tint)).toBe(true);
  });

  it("counts only the task's comments", () => {
    const feed = [
      { id: 1, task: 1, kind: "comment", author: 1, body: "a", created_at: "" },
      { id: 2, task: 1, kind: "comment", author: 2, body: "b", created_at: "" },
      { id: 3, task: 1, kind: "status", author: 2, body: "moved", created_at: "" },
      { id: 4, task: 2, kind: "comment", author: 2, body: "c", created_at: "" },
    ];
    renderView("Board", [fixtureTask(1, { title: "Talked about" })], { data: { feed } });
    expect(within(card("Talked about")).getByTitle("Comments").textContent).toBe("2");
  });
});

describe("list", () => {
  it("shows the status chip and leaves out the cover and the bar", () => {
    renderView("List", [fixtureTask(1, { title: "Row", status: "In Review", art: "travel", checks: checks(1, 2) })]);
    const el = card("Row");
    expect(within(el).getByText("In Review")).toBeTruthy();
    expect(within(el).queryByRole("img")).toBeNull();
    expect(el.querySelector(".card-bar")).toBeNull();
    expect(within(el).getByText("1/2")).toBeTruthy();
  });

  it("keeps the order of the visible tasks", () => {
    renderView("List", [fixtureTask(3, { title: "C", status: "Done" }), fixtureTask(1, { title: "A" }), fixtureTask(2, { title: "B", status: "Backlog" })]);
    expect(screen.getAllByRole("listitem").map((item) => item.querySelector(".card-title")!.textContent)).toEqual(["C", "A", "B"]);
  });

  it("says so when no task is visible", () => {
    renderView("List", []);
    expect(screen.getByText("No matching tasks.").tagName).toBe("P");
    expect(screen.queryByRole("list")).toBeNull();
  });
});
