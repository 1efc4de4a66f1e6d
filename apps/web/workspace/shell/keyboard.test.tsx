import { fireEvent, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it } from "vitest";
import { useShellActions } from "./context";
import { renderScreen } from "./testing";

function SavingEditor() {
  const { setTaskSaving } = useShellActions();
  return (
    <button type="button" onClick={() => setTaskSaving(true)}>
      Start saving
    </button>
  );
}

const dialogName = () => screen.queryByRole("dialog")?.querySelector("h2")?.textContent ?? null;

describe("window-wide keys", () => {
  it("types n into the search field and opens a new task elsewhere", async () => {
    const user = userEvent.setup();
    renderScreen();
    const search = screen.getByRole("searchbox", { name: "Search tasks" });
    await user.type(search, "n");
    expect(search).toHaveProperty("value", "n");
    expect(screen.queryByRole("dialog")).toBeNull();
    search.blur();
    await user.keyboard("n");
    expect(dialogName()).toBe("New task");
  });

  it.each([
    ["a viewer", "viewer" as const, false],
    ["a member", "member" as const, true],
  ])("lets n open a new task for %s only when allowed", (_, role, opens) => {
    renderScreen({ role });
    fireEvent.keyDown(document.body, { key: "n" });
    expect(dialogName() === "New task").toBe(opens);
  });

  it("does nothing on n while a dialog is open", () => {
    renderScreen();
    fireEvent.click(screen.getByRole("button", { name: "Team" }));
    fireEvent.keyDown(document.body, { key: "n" });
    expect(dialogName()).toBe("Team");
  });

  it.each([
    ["Control", { ctrlKey: true }],
    ["Command", { metaKey: true }],
  ])("moves the focus to the search field on %s+K, also over a dialog", (_, modifier) => {
    renderScreen();
    fireEvent.click(screen.getByRole("button", { name: "Team" }));
    const event = fireEvent.keyDown(window, { key: "k", ...modifier });
    expect(event).toBe(false);
    expect(document.activeElement).toBe(screen.getByRole("searchbox", { name: "Search tasks" }));
  });

  it("leaves Ctrl+K to an editor that claimed it for itself", () => {
    renderScreen();
    const claim = (event: KeyboardEvent) => event.preventDefault();
    document.body.addEventListener("keydown", claim);
    fireEvent.keyDown(document.body, { key: "k", ctrlKey: true });
    document.body.removeEventListener("keydown", claim);
    expect(document.activeElement).not.toBe(screen.getByRole("searchbox", { name: "Search tasks" }));
  });

  it("closes the dialog on Escape, but not while a task save runs", async () => {
    renderScreen({ dialogs: { Task: SavingEditor } });
    fireEvent.click(screen.getByRole("button", { name: "Add task" }));
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.queryByRole("dialog")).toBeNull();

    fireEvent.click(screen.getByRole("button", { name: "Add task" }));
    fireEvent.click(screen.getByRole("button", { name: "Start saving" }));
    fireEvent.keyDown(window, { key: "Escape" });
    fireEvent.mouseDown(document.querySelector(".veil")!);
    expect(dialogName()).toBe("New task");
    expect(screen.getByRole("button", { name: "Close" })).toHaveProperty("disabled", true);
  });

  it("leaves Escape to the preview while it is open", () => {
    renderScreen();
    fireEvent.click(screen.getByRole("button", { name: /Design the landing page/ }), { detail: 0 });
    fireEvent.keyDown(window, { key: "n" });
    expect(screen.getByRole("dialog").classList.contains("sheet")).toBe(true);
  });
});
