import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import type { EntryState, OutboxChange, OutboxEntry } from "../../core/offline";
import { taskDialogs } from "../editor";
import { fixtureSnapshot } from "../shell/fixture";
import { renderScreen } from "../shell/testing";
import { outboxDialogs } from "./dialogs";

const data = fixtureSnapshot("member");
const task = data.tasks.find((t) => t.id === 12)!;

function entry(seq: number, change: OutboxChange, state: EntryState = { kind: "waiting" }): OutboxEntry {
  return { seq, account: "A", space: data.space.id, requestId: `r${seq}`, createdAt: 0, change, state };
}

function outboxOf(entries: OutboxEntry[]) {
  return { entries, marks: new Map(), sending: false, sendNow: vi.fn(), discard: vi.fn(async () => {}) };
}

const header = () => screen.getByRole("banner");

describe("the waiting changes", () => {
  it.each([
    [[], null],
    [[entry(1, { kind: "comment", task: 12, body: "Hi" })], "1 change waiting"],
    [[entry(1, { kind: "comment", task: 12, body: "Hi" }), entry(2, { kind: "delete", task })], "2 changes waiting"],
  ])("are counted in the header beside Offline", (entries, label) => {
    renderScreen({ role: "member", offline: true, outbox: outboxOf(entries) });
    expect(within(header()).getByText("Offline")).toBeTruthy();
    const button = within(header()).queryByRole("button", { name: /waiting$/ });
    expect(button?.textContent ?? null).toBe(label);
  });

  it("list what each does, oldest first, with Send now, and Discard and Edit on a stopped one", async () => {
    const user = userEvent.setup({ delay: null });
    const outbox = outboxOf([
      entry(1, { kind: "task", task: { ...task, status: "Done" }, base: task }),
      entry(2, { kind: "comment", task: 12, body: "Ship it" }, { kind: "refused", message: "Comments are closed." }),
    ]);
    renderScreen({ role: "member", outbox, dialogs: { ...outboxDialogs, ...taskDialogs } });
    await user.click(within(header()).getByRole("button", { name: "2 changes waiting" }));
    const list = await screen.findByRole("list", { name: "Waiting changes" });
    const [moved, refused] = within(list).getAllByRole("listitem");
    expect(moved?.textContent).toBe(`Move “${task.title}” to Done`);
    expect(within(moved!).queryByRole("button")).toBeNull();
    expect(refused?.textContent).toContain("Comments are closed.");

    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Send now" }));
    expect(outbox.sendNow).toHaveBeenCalled();
    await user.click(within(refused!).getByRole("button", { name: "Discard" }));
    expect(outbox.discard).toHaveBeenCalledWith(2);
    await user.click(within(refused!).getByRole("button", { name: "Edit" }));
    // A refused comment opens its task.
    expect(await screen.findByRole("textbox", { name: "Task title" })).toHaveProperty("value", task.title);
  });

  it("opens a conflict in the editor with both values to choose from", async () => {
    const user = userEvent.setup({ delay: null });
    const theirs = { ...task, version: task.version + 1, due: "2025-04-01" };
    const outbox = outboxOf([
      entry(1, { kind: "task", task: { ...task, due: "2025-03-20" }, base: task }, {
        kind: "conflict",
        theirs,
        conflicts: [{ field: "due", mine: "2025-03-20", theirs: "2025-04-01" }],
        by: "Grace Hopper",
      }),
    ]);
    const save = vi.fn(async () => ({}));
    renderScreen({ role: "member", outbox, save, dialogs: { ...outboxDialogs, ...taskDialogs } });
    await user.click(within(header()).getByRole("button", { name: "1 change waiting" }));
    expect(await screen.findByText("Changed by Grace Hopper while you were offline")).toBeTruthy();
    await user.click(screen.getByRole("button", { name: "Edit" }));
    const choice = await screen.findByRole("group", { name: "Due date · Changed by Grace Hopper while you were offline" });
    expect(within(choice).getByRole("radio", { name: /Yours.*2025-03-20/ })).toHaveProperty("checked", true);
    await user.click(within(choice).getByRole("radio", { name: /Grace Hopper.*2025-04-01/ }));
    await user.click(screen.getByRole("button", { name: "Save changes" }));
    expect(save).toHaveBeenCalledWith("task", expect.objectContaining({ due: "2025-04-01", version: theirs.version }), { base: theirs, replaces: 1 });
  });
});
