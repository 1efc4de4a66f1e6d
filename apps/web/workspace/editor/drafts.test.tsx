import { fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { keptAnswerFor } from "../../core/session/testing";
import { renderScreen } from "../shell/testing";
import { taskDialogs } from "./ShellDialogs";

vi.setConfig({ testTimeout: 20_000 });

const dialog = () => screen.getByRole("dialog");
const titleField = () => within(dialog()).getByRole("textbox", { name: "Task title" });

function openByDoubleClick(title: string) {
  const row = screen.getByRole("button", { name: new RegExp(title) });
  fireEvent.click(row, { detail: 1 });
  fireEvent.click(row, { detail: 2 });
}

// Each way of leaving the editor without saving.
const closings: [string, () => void][] = [
  ["Escape", () => fireEvent.keyDown(window, { key: "Escape" })],
  ["a press on the veil", () => fireEvent.mouseDown(document.querySelector(".veil")!)],
  ["Close", () => fireEvent.click(within(dialog()).getByRole("button", { name: "Close" }))],
  ["Cancel", () => fireEvent.click(within(dialog()).getByRole("button", { name: "Cancel" }))],
  ["another dialog", () => fireEvent.click(screen.getByRole("button", { name: "My account" }))],
];

describe("drafts of the task editor", () => {
  it.each(closings)("keeps the typing of a new task closed by %s and offers it back", async (_, close) => {
    const user = userEvent.setup({ delay: null });
    renderScreen({ role: "member", dialogs: taskDialogs });
    await user.click(screen.getByRole("button", { name: "Add task" }));
    await user.type(titleField(), "Half a thought");
    close();
    await user.keyboard("{Escape}");
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());

    await user.click(screen.getByRole("button", { name: "Add task" }));
    await within(dialog()).findByText("Restore unsaved changes?");
    expect((titleField() as HTMLInputElement).value).toBe("");
    await user.click(within(dialog()).getByRole("button", { name: "Restore" }));
    expect((titleField() as HTMLInputElement).value).toBe("Half a thought");
    expect(within(dialog()).queryByText("Restore unsaved changes?")).toBeNull();
  });

  it("offers a draft of a stored task only for that task, and Discard forgets it", async () => {
    const user = userEvent.setup({ delay: null });
    renderScreen({ role: "member", dialogs: taskDialogs });
    openByDoubleClick("Design the landing page");
    await user.clear(titleField());
    await user.type(titleField(), "Landing page, round two");
    await user.keyboard("{Escape}");

    openByDoubleClick("Write launch copy");
    await waitFor(() => expect(titleField()).toHaveProperty("value", "Write launch copy"));
    expect(within(dialog()).queryByText("Restore unsaved changes?")).toBeNull();
    await user.keyboard("{Escape}");

    openByDoubleClick("Design the landing page");
    await within(dialog()).findByText("Restore unsaved changes?");
    await user.click(within(dialog()).getByRole("button", { name: "Discard" }));
    await user.keyboard("{Escape}");
    openByDoubleClick("Design the landing page");
    await waitFor(() => expect(titleField()).toHaveProperty("value", "Design the landing page"));
    // A moment for a lookup that would find a draft.
    await new Promise((settled) => setTimeout(settled, 20));
    expect(within(dialog()).queryByText("Restore unsaved changes?")).toBeNull();
  });

  it.each([
    ["sent", async () => ({})],
    ["kept on this computer", async (action: string) => keptAnswerFor(action, {})],
  ])("keeps no draft once the task was %s", async (_, answer) => {
    const user = userEvent.setup({ delay: null });
    const save = vi.fn(answer);
    renderScreen({ role: "member", dialogs: taskDialogs, save });
    await user.click(screen.getByRole("button", { name: "Add task" }));
    await user.type(titleField(), "Done with it");
    await user.click(within(dialog()).getByRole("button", { name: "Create task" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    await user.click(screen.getByRole("button", { name: "Add task" }));
    await new Promise((settled) => setTimeout(settled, 20));
    expect(within(dialog()).queryByText("Restore unsaved changes?")).toBeNull();
  });

  it('says "Saved on this computer…" when the save was kept to be sent later', async () => {
    const user = userEvent.setup({ delay: null });
    renderScreen({ role: "member", dialogs: taskDialogs, save: vi.fn(async (action: string) => keptAnswerFor(action, {})) });
    await user.click(screen.getByRole("button", { name: "Add task" }));
    await user.type(titleField(), "On the train");
    await user.click(within(dialog()).getByRole("button", { name: "Create task" }));
    expect(await screen.findByText("Saved on this computer. Orbilo will send it when the server can be reached.")).toBeTruthy();
  });
});
