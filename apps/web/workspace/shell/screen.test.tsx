import type { SaveAction } from "../../core/actions";
import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { fixtureSnapshot } from "./fixture";
import { useShellActions } from "./context";
import { renderScreen } from "./testing";

const button = (name: string | RegExp) => screen.getByRole("button", { name });
const taskTitles = () => [...document.querySelectorAll(".task-title")].map((el) => el.textContent);
const projectNames = () => [...document.querySelectorAll(".project-name")].map((el) => el.textContent);
const heading = () => screen.getByRole("heading", { level: 1 }).textContent;

function Sender({ action, onDone }: { action: SaveAction; onDone?: () => void }) {
  const { runAction } = useShellActions();
  return (
    <button type="button" onClick={() => void runAction(action, { id: 1 } as never, onDone)}>
      Send
    </button>
  );
}

afterEach(() => {
  vi.useRealTimers();
});

describe("scopes", () => {
  it("opens on the first project, or on My tasks without projects", () => {
    renderScreen();
    expect(heading()).toBe("Website relaunch");
    expect(taskTitles()).toEqual(["Design the landing page", "Write launch copy", "Fix signup redirect"]);
  });

  it("opens a workspace without projects on My tasks, with only New project in the list", () => {
    renderScreen({ data: fixtureSnapshot("member", { projects: [] }) });
    expect(heading()).toBe("My tasks");
    expect(projectNames()).toEqual([]);
    expect(within(screen.getByRole("list", { name: "Projects" })).getByRole("button").textContent).toBe("New project");
  });

  it("resets search, filters and sort when another scope is chosen", () => {
    renderScreen();
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "landing" } });
    fireEvent.click(button("Filter"));
    fireEvent.change(screen.getByLabelText("Priority"), { target: { value: "High" } });
    fireEvent.click(button("Sort"));
    fireEvent.click(screen.getByRole("menuitemradio", { name: "Priority" }));
    expect(taskTitles()).toEqual(["Design the landing page"]);

    fireEvent.click(button("All tasks"));
    expect(screen.getByRole("searchbox")).toHaveProperty("value", "");
    expect(button("Filter").className).not.toContain("highlighted");
    expect(button("Sort").className).not.toContain("highlighted");
    expect(taskTitles()).toHaveLength(7);
    expect(document.querySelector(".crumb")?.textContent).toBe("Acme Design Team");
  });

  it("lists the user's tasks of every project and personal tasks under My tasks", () => {
    renderScreen();
    fireEvent.click(button("My tasks"));
    expect(taskTitles()).toEqual(["Design the landing page", "Offline mode", "Book dentist"]);
  });

  it("moves to the first remaining project when the open one disappears", () => {
    const data = fixtureSnapshot();
    const { rerender } = renderScreen({ data });
    fireEvent.click(button(/Operations/));
    rerender({ data: { ...data, projects: data.projects.filter((p) => p.code !== "OPS") } });
    expect(heading()).toBe("Website relaunch");
    rerender({ data: { ...data, projects: [] } });
    expect(heading()).toBe("My tasks");
  });
});

describe("the filter and sort popovers", () => {
  it("applies choices at once, stays open, and closes on a click elsewhere", () => {
    renderScreen();
    fireEvent.click(button("Filter"));
    fireEvent.change(screen.getByLabelText("Assigned to"), { target: { value: "2" } });
    expect(taskTitles()).toEqual(["Write launch copy"]);
    expect(screen.getByRole("dialog", { name: "Filter" })).toBeTruthy();
    expect(button("Filter").querySelector(".filter-dot")).toBeTruthy();
    fireEvent.click(document.querySelector(".view-area")!);
    expect(screen.queryByRole("dialog", { name: "Filter" })).toBeNull();
  });

  it("empties both filters and closes on Clear filters", () => {
    renderScreen();
    fireEvent.click(button("Filter"));
    fireEvent.change(screen.getByLabelText("Assigned to"), { target: { value: "null" } });
    expect(taskTitles()).toEqual([]);
    fireEvent.click(button("Clear filters"));
    expect(taskTitles()).toHaveLength(3);
    expect(screen.queryByRole("dialog", { name: "Filter" })).toBeNull();
  });

  it("marks the current sort and sorts by due date", () => {
    renderScreen();
    fireEvent.click(button("Sort"));
    expect(screen.getByRole("menuitemradio", { name: "Default" }).getAttribute("aria-checked")).toBe("true");
    fireEvent.click(screen.getByRole("menuitemradio", { name: "Due date" }));
    expect(taskTitles()).toEqual(["Design the landing page", "Write launch copy", "Fix signup redirect"]);
    expect(screen.queryByRole("menu")).toBeNull();
  });
});

describe("starred projects", () => {
  it("puts starred projects first and keeps them per workspace", () => {
    renderScreen();
    fireEvent.click(button(/Operations/));
    fireEvent.click(button("Favorite project"));
    expect(projectNames()).toEqual(["Operations", "Website relaunch", "Mobile app"]);
    expect(localStorage.getItem("cq-stars-10")).toBe("[3]");
    expect(localStorage.getItem("cq-stars-11")).toBeNull();
    fireEvent.click(button("Favorite project"));
    expect(localStorage.getItem("cq-stars-10")).toBe("[]");
  });

  it.each([
    ["a stored list", "[2]", ["Mobile app", "Website relaunch", "Operations"]],
    ["a broken entry", "{not json", ["Website relaunch", "Mobile app", "Operations"]],
  ])("reads %s at start", (_, stored, order) => {
    localStorage.setItem("cq-stars-10", stored);
    renderScreen();
    expect(projectNames()).toEqual(order);
  });
});

describe("actions and the toast", () => {
  it("closes the dialog and shows Saved for 2.9 s after a successful action", async () => {
    vi.useFakeTimers();
    const { save } = renderScreen({ dialogs: { Team: () => <Sender action="remove" /> } });
    fireEvent.click(button("Team"));
    await act(async () => fireEvent.click(button("Send")));
    expect(save).toHaveBeenCalledWith("remove", { id: 1 });
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(screen.getByRole("status").textContent).toBe("Saved");
    act(() => vi.advanceTimersByTime(2000));
    fireEvent.click(button("Team"));
    await act(async () => fireEvent.click(button("Send")));
    act(() => vi.advanceTimersByTime(899));
    expect(screen.getByRole("status").textContent).toBe("Saved");
    act(() => vi.advanceTimersByTime(1));
    expect(screen.getByRole("status").textContent).toBe("");
  });

  it("says Task deleted after a delete", async () => {
    renderScreen({ dialogs: { Team: () => <Sender action="delete" /> } });
    fireEvent.click(button("Team"));
    await act(async () => fireEvent.click(button("Send")));
    expect(screen.getByRole("status").textContent).toBe("Task deleted");
  });

  it("hands the answer to onDone and keeps the dialog open", async () => {
    const onDone = vi.fn();
    renderScreen({ save: vi.fn(async () => ({ code: "XYZ" })), dialogs: { Team: () => <Sender action="invite" onDone={onDone} /> } });
    fireEvent.click(button("Team"));
    await act(async () => fireEvent.click(button("Send")));
    expect(onDone).toHaveBeenCalledWith({ code: "XYZ" });
    expect(screen.getByRole("dialog", { name: "Team" })).toBeTruthy();
  });

  it("shows a failure as an alert in the open dialog, not in the toast", async () => {
    vi.useFakeTimers();
    renderScreen({ save: vi.fn(async () => Promise.reject(new Error("Another update is being saved."))), dialogs: { Team: () => <Sender action="remove" /> } });
    fireEvent.click(button("Team"));
    await act(async () => fireEvent.click(button("Send")));
    expect(within(screen.getByRole("dialog")).getByRole("alert").textContent).toBe("Another update is being saved.");
    expect(screen.getByRole("status").textContent).toBe("");
  });

  it("keeps an error in the toast until it is clicked", async () => {
    vi.useFakeTimers();
    renderScreen({ save: vi.fn(async () => Promise.reject({ message: "" })), views: { Board: () => <Sender action="task" /> } });
    await act(async () => fireEvent.click(button("Send")));
    act(() => vi.advanceTimersByTime(10_000));
    const toast = screen.getByRole("status");
    expect(toast.textContent).toBe("Unable to save changes.");
    fireEvent.click(within(toast).getByRole("button"));
    expect(toast.textContent).toBe("");
  });
});
