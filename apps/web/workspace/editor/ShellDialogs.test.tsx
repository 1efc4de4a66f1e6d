import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { renderScreen as renderShell, type ScreenOptions } from "../shell/testing";
import { taskDialogs } from "./ShellDialogs";

const renderScreen = (options: ScreenOptions = {}) => renderShell({ ...options, dialogs: taskDialogs });

vi.setConfig({ testTimeout: 20_000 });

const dialog = () => screen.getByRole("dialog");

// The two clicks of a double click with the counts the platform reports, so no timer is involved.
function openByDoubleClick(title: string) {
  const row = screen.getByRole("button", { name: new RegExp(title) });
  fireEvent.click(row, { detail: 1 });
  fireEvent.click(row, { detail: 2 });
}
const dialogTitle = () => within(dialog()).getByRole("heading", { level: 2 }).textContent;

describe("the task dialogs in the workspace screen", () => {
  it("creates a task from Add task and closes with Saved", async () => {
    const user = userEvent.setup({ delay: null });
    const { save } = renderScreen({ role: "member" });
    await user.click(screen.getByRole("button", { name: "Add task" }));
    expect(dialogTitle()).toBe("New task");
    await user.type(screen.getByRole("textbox", { name: "Task title" }), "Plan the launch");
    await user.click(screen.getByRole("button", { name: "Create task" }));
    expect(save).toHaveBeenCalledWith("task", expect.objectContaining({ id: 0, project: 1, title: "Plan the launch", createIssue: false, updateIssue: false }), expect.objectContaining({ base: expect.objectContaining({ id: 0 }) }));
    // The dialog closes once the save's answer is in, which may take a turn or two.
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(await screen.findByText("Saved")).toBeTruthy();
  });

  it("switches to Delete task and back with the edits kept", async () => {
    const user = userEvent.setup({ delay: null });
    renderScreen();
    openByDoubleClick("Design the landing page");
    expect(dialogTitle()).toBe("WEB-12");
    const title = screen.getByRole("textbox", { name: "Task title" });
    await user.type(title, " v2");
    await user.click(screen.getByRole("button", { name: "Delete task" }));
    expect(dialogTitle()).toBe("Delete task");
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    expect(dialogTitle()).toBe("WEB-12");
    expect(screen.getByRole("textbox", { name: "Task title" })).toHaveProperty("value", "Design the landing page v2");
  });

  it("stays open on Escape and the Close button while the save runs", async () => {
    const user = userEvent.setup({ delay: null });
    let answer: (value: Record<string, unknown>) => void = () => {};
    const save = vi.fn(() => new Promise<Record<string, unknown>>((resolve) => (answer = resolve)));
    renderScreen({ save });
    openByDoubleClick("Design the landing page");
    await user.click(screen.getByRole("button", { name: "Save changes" }));
    fireEvent.keyDown(window, { key: "Escape" });
    expect(screen.getByRole("button", { name: "Close" })).toHaveProperty("disabled", true);
    expect(dialogTitle()).toBe("WEB-12");
    answer({});
    expect(await screen.findByText("Saved")).toBeTruthy();
    expect(screen.queryByRole("dialog")).toBeNull();
  });
});
