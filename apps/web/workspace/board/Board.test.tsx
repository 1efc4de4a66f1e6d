import { fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { dragData, fixtureTask, renderView } from "./testing";

const lane = (status: string) => screen.getByRole("region", { name: status });
const laneNames = () => screen.getAllByRole("region").filter((r) => r.classList.contains("lane")).map((r) => r.getAttribute("aria-label"));
const card = (title: string) => screen.getByText(title).closest("button")!;

function drop(status: string, text: string) {
  fireEvent.dragOver(lane(status), { dataTransfer: dragData() });
  fireEvent.drop(lane(status), { dataTransfer: dragData({ "text/plain": text }) });
}

const tasks = [
  // A key the client does not know travels back with the record.
  fixtureTask(12, { title: "Design the landing page", status: "In Progress", version: 7, ...{ estimate: { hours: 3 } } }),
  fixtureTask(13, { title: "Write launch copy" }),
  fixtureTask(21, { project: 2, title: "Offline mode", status: "In Review", issue: 41 }),
];

describe("lanes", () => {
  it("shows the four fixed lanes with 0 on an empty board", () => {
    renderView("Board", []);
    expect(laneNames()).toEqual(["To Do", "In Progress", "In Review", "Done"]);
    for (const status of ["To Do", "In Progress", "In Review", "Done"]) {
      expect(within(lane(status)).getByText("0")).toBeTruthy();
    }
  });

  it("shows Backlog and Blocked only while a visible task has them", () => {
    renderView("Board", [fixtureTask(1, { status: "Backlog", title: "Old idea" }), fixtureTask(2, { status: "Blocked" })]);
    expect(laneNames()).toEqual(["Backlog", "To Do", "In Progress", "In Review", "Blocked", "Done"]);
    expect(within(lane("Backlog")).getByText("Old idea")).toBeTruthy();
  });

  it("leaves out the Backlog lane when the filter hid every Backlog task of the project", () => {
    // The snapshot has Backlog tasks; the visible tasks do not.
    renderView("Board", tasks, { data: { tasks: [...tasks, fixtureTask(30, { status: "Backlog" })] } });
    expect(laneNames()).not.toContain("Backlog");
  });

  it("adds a task to the lane's status from the head and the foot", () => {
    const { newTask } = renderView("Board", tasks);
    fireEvent.click(within(lane("In Review")).getByRole("button", { name: "Add to In Review" }));
    fireEvent.click(within(lane("Done")).getByRole("button", { name: "Add task" }));
    expect(newTask.mock.calls).toEqual([["In Review"], ["Done"]]);
  });
});

describe("drag and drop", () => {
  it("puts the task id into the drag as plain text and cancels the pending click", () => {
    const { cancelPendingClick } = renderView("Board", tasks);
    const data = dragData();
    fireEvent.dragStart(card("Write launch copy"), { dataTransfer: data });
    expect(data.getData("text/plain")).toBe("13");
    expect(cancelPendingClick).toHaveBeenCalled();
  });

  it("saves the whole record with the new status, and moves nothing itself", () => {
    const { runAction } = renderView("Board", tasks);
    drop("Done", "12");
    expect(runAction).toHaveBeenCalledWith("task", { ...tasks[0], status: "Done" });
    expect(within(lane("In Progress")).getByText("Design the landing page")).toBeTruthy();
  });

  it.each([
    ["its own lane", "In Progress", "12"],
    ["a task that is not visible", "Done", "99"],
    ["text that is no task id", "Done", "hello"],
    ["no text at all", "Done", ""],
  ])("sends nothing for a drop of %s", (_, status, text) => {
    const { runAction, openEditor } = renderView("Board", tasks);
    drop(status, text);
    expect(runAction).not.toHaveBeenCalled();
    expect(openEditor).not.toHaveBeenCalled();
  });

  it("opens an issue-linked task in the editor with the new status and saves nothing", () => {
    const { runAction, openEditor } = renderView("Board", tasks);
    drop("Done", "21");
    expect(openEditor).toHaveBeenCalledWith({ ...tasks[2], status: "Done" });
    expect(runAction).not.toHaveBeenCalled();
  });

  it("gives a viewer no add buttons and no draggable cards, and ignores drops", () => {
    const { runAction } = renderView("Board", tasks, { role: "viewer" });
    expect(screen.queryByRole("button", { name: /^Add/ })).toBeNull();
    expect(card("Write launch copy").getAttribute("draggable")).toBe("false");
    expect(screen.queryByRole("button", { name: "Move to…" })).toBeNull();
    drop("Done", "13");
    expect(runAction).not.toHaveBeenCalled();
  });
});

describe("moving from the keyboard", () => {
  it("sends the same move from the card's menu and returns the focus", () => {
    const { runAction } = renderView("Board", tasks);
    const trigger = within(card("Write launch copy").parentElement!).getByRole("button", { name: "Move to…" });
    fireEvent.keyDown(trigger, { key: "ArrowDown" });
    const menu = screen.getByRole("menu", { name: "Move to" });
    expect(within(menu).getAllByRole("menuitem").map((item) => item.textContent)).toEqual(["Backlog", "In Progress", "In Review", "Blocked", "Done"]);
    expect(document.activeElement?.textContent).toBe("Backlog");
    fireEvent.keyDown(document.activeElement!, { key: "ArrowUp" });
    expect(document.activeElement?.textContent).toBe("Done");
    fireEvent.click(document.activeElement!);
    expect(runAction).toHaveBeenCalledWith("task", { ...tasks[1], status: "Done" });
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(trigger);
  });

  it("closes the menu on Escape without moving, and refuses while a save runs", () => {
    const { runAction } = renderView("Board", tasks, { inFlight: true });
    const trigger = within(card("Write launch copy").parentElement!).getByRole("button", { name: "Move to…" });
    fireEvent.click(trigger);
    fireEvent.click(screen.getByRole("menuitem", { name: "Done" }));
    expect(runAction).not.toHaveBeenCalled();
    fireEvent.keyDown(screen.getByRole("menu"), { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(trigger);
  });
});

it("opens a task with the click count of the click", () => {
  const { openTask } = renderView("Board", tasks);
  fireEvent.click(card("Write launch copy"), { detail: 2 });
  expect(openTask).toHaveBeenCalledWith(tasks[1], 2);
});

it("mounts the cards near the screen and keeps a long lane as tall as all its cards", () => {
  const many = Array.from({ length: 300 }, (_, i) => fixtureTask(i + 1, { title: `Card ${i + 1}` }));
  renderView("Board", many);
  const cards = lane("To Do").querySelectorAll(".task-card").length;
  expect(cards).toBeGreaterThan(5);
  expect(cards).toBeLessThan(60);
  expect(within(lane("To Do")).getByText("300")).toBeTruthy();
  const column = lane("To Do").querySelector<HTMLElement>(".lane-cards")!;
  expect(parseFloat(column.style.paddingBottom)).toBeGreaterThan(100 * (300 - cards));
});
