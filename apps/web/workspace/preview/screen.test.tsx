import { act, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { fixtureSnapshot, fixtureTask } from "../shell/fixture";
import { renderScreen } from "../shell/testing";
import { holdAnimation } from "./testing";

const openPreview = (title: string) => fireEvent.click(screen.getByRole("button", { name: new RegExp(title) }), { detail: 0 });
const sheet = () => screen.getByRole("dialog", { name: "Task details" });
const inboxButton = () => screen.getByRole("button", { name: /^Inbox/ });

describe("the preview in the workspace screen", () => {
  it("slides out, then opens the editor on the task", async () => {
    renderScreen();
    openPreview("Design the landing page");
    const slide = holdAnimation(sheet());
    fireEvent.click(screen.getByRole("button", { name: "Edit task" }));
    expect(sheet()).toBeTruthy();
    await act(() => slide.finish());
    expect(screen.queryByRole("dialog", { name: "Task details" })).toBeNull();
    expect(screen.getByRole("dialog", { name: "WEB-12" })).toBeTruthy();
  });

  it("closes with the Close button", () => {
    renderScreen();
    openPreview("Design the landing page");
    fireEvent.click(within(sheet()).getByRole("button", { name: "Close" }));
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("downloads through the action and shows a failure above the body", async () => {
    const task = fixtureTask(12, { title: "Design the landing page", attachments: [{ id: 8, name: "hero.png", uploader: 2 }] });
    const save = vi.fn().mockRejectedValueOnce(new Error("The file is no longer stored.")).mockResolvedValueOnce({ url: "javascript:alert(1)" });
    renderScreen({ data: fixtureSnapshot("viewer", { tasks: [task] }), save });
    openPreview("Design the landing page");

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Download hero.png" })));
    expect(save).toHaveBeenLastCalledWith("download-attachment", { task: 12, attachment: 8 });
    expect(within(sheet()).getByRole("alert").textContent).toBe("The file is no longer stored.");

    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Download hero.png" })));
    expect(within(sheet()).getByRole("alert").textContent).toBe("The download could not be started. Please try again.");
  });
});

describe("the inbox in the workspace screen", () => {
  it("opens the editor directly from an entry, also for a viewer", () => {
    renderScreen({ role: "viewer" });
    fireEvent.click(inboxButton());
    const inbox = screen.getByRole("dialog", { name: "Inbox · Team activity" });
    fireEvent.click(within(inbox).getByRole("button", { name: /Design the landing page/ }));
    expect(screen.getByRole("dialog", { name: "WEB-12" })).toBeTruthy();
    expect(screen.queryByRole("dialog", { name: "Task details" })).toBeNull();
  });

  it.each([
    ["entries only of deleted tasks", [{ id: 1, task: 404, kind: "comment", author: 2, body: "gone", created_at: "2025-03-01T10:00:00Z" }], "Inbox1", ""],
    ["an empty feed", [], "Inbox", "Activity will appear when you create or update a task."],
  ])("with %s", (_name, feed, badge, body) => {
    renderScreen({ data: fixtureSnapshot("owner", { feed }) });
    expect(inboxButton().textContent).toBe(badge);
    fireEvent.click(inboxButton());
    const inbox = screen.getByRole("dialog", { name: "Inbox · Team activity" });
    expect(within(inbox).queryAllByRole("button", { name: /gone/ })).toHaveLength(0);
    expect(inbox.querySelector(".dialog-body")?.textContent).toBe(body);
  });
});
