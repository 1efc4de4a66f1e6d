import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { fixtureSnapshot, fixtureTask } from "../shell/fixture";
import { renderScreen as renderShell, type ScreenOptions } from "../shell/testing";
import { setView } from "../shell/viewStore";
import { boardViews } from "./views";
import { dragData } from "./testing";

const renderScreen = (options: ScreenOptions = {}) => renderShell({ ...options, views: boardViews });

// The views inside the real workspace screen: the move goes out through the
// shell's runAction and comes back as a snapshot.

// The chosen view outlives a screen, as it does in the app.
afterEach(() => act(() => setView("Board")));

const lane = (status: string) => screen.getByRole("region", { name: status });
const dropOn = (status: string, id: number) => fireEvent.drop(lane(status), { dataTransfer: dragData({ "text/plain": String(id) }) });
const toast = () => screen.getByRole("status").textContent;

describe("moving a card on the Board", () => {
  it("saves, shows Saved and moves the card only with the new snapshot", async () => {
    const before = fixtureSnapshot();
    const moved = { ...before.tasks[1]!, status: "Done" as const, version: 2 };
    const after = { ...before, tasks: before.tasks.map((t) => (t.id === 13 ? moved : t)) };
    const save = vi.fn(async (): Promise<unknown> => after);
    const { rerender } = renderScreen({ data: before, save });

    await act(async () => dropOn("Done", 13));
    expect(save).toHaveBeenCalledWith("task", { ...before.tasks[1], status: "Done" });
    expect(toast()).toBe("Saved");
    expect(within(lane("To Do")).getByText("Write launch copy")).toBeTruthy();

    rerender({ data: after });
    expect(within(lane("Done")).getByText("Write launch copy")).toBeTruthy();
    expect(within(lane("To Do")).queryByText("Write launch copy")).toBeNull();
  });

  it.each(["You cannot move this task.", "Another update is being saved."])("shows %j in the toast and leaves the card", async (message) => {
    const save = vi.fn(async (): Promise<unknown> => Promise.reject(new Error(message)));
    renderScreen({ save });
    await act(async () => dropOn("Done", 13));
    expect(toast()).toBe(message);
    expect(within(lane("To Do")).getByText("Write launch copy")).toBeTruthy();
  });

  it("opens the editor on an issue-linked task instead of saving", async () => {
    const data = fixtureSnapshot("owner", {
      tasks: [fixtureTask(21, { project: 2, title: "Offline mode", status: "In Review", issue: 41 })],
    });
    renderScreen({ data, save: vi.fn() });
    // The scope opens on the first project; this task is in the second one.
    fireEvent.click(screen.getByRole("button", { name: /Mobile app/ }));
    await act(async () => dropOn("Done", 21));
    expect(within(screen.getByRole("dialog")).getByRole("heading").textContent).toBe("APP-21");
  });
});

describe("the List view", () => {
  it("renders the visible tasks as rows when chosen", () => {
    renderScreen();
    fireEvent.click(screen.getByRole("button", { name: "List" }));
    const list = screen.getByRole("list", { name: "Tasks" });
    expect(within(list).getAllByRole("listitem").map((item) => item.querySelector(".card-title")!.textContent)).toEqual([
      "Design the landing page",
      "Write launch copy",
      "Fix signup redirect",
    ]);
  });
});
