import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { ServiceError } from "../../core/actions";
import { snapshot, task } from "./fixture";
import { renderEditor } from "./testing";

// Long forms are slow to fill on a busy machine; keystrokes need no pauses here.
vi.setConfig({ testTimeout: 20_000 });
const user = userEvent.setup({ delay: null });

const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
const linkedTask = () => snapshot().tasks.find((t) => t.id === 21)!;

describe("the Git box", () => {
  it("names what the linked issue becomes with the status chosen in the form", async () => {
    const { save } = renderEditor({ snapshot: snapshot("member"), task: linkedTask() });
    expect(screen.getByText("acme/app #8")).toBeTruthy();
    expect(screen.getByRole("link", { name: "Open issue" }).getAttribute("rel")).toBe("noreferrer");
    const update = screen.getByRole("checkbox", { name: "Update linked issue · open · quil:in-review" });
    await user.selectOptions(screen.getByRole("combobox", { name: "Status" }), "Done");
    expect(update.parentElement!.textContent).toBe("Update linked issue · closed · quil:done");
    await user.click(update);
    await user.click(button("Save changes"));
    expect(save.mock.calls[0]![1]).toMatchObject({ status: "Done", createIssue: false, updateIssue: true });
  });

  it("offers to create an issue for a task without one", async () => {
    const data = snapshot("member");
    renderEditor({ snapshot: data, task: task(0, { project: 2, title: "Post me" }) });
    expect(screen.getByRole("checkbox", { name: "Create issue with this title and description" })).toBeTruthy();
  });

  it("is not shown to guests", () => {
    renderEditor({ snapshot: snapshot("guest"), task: linkedTask() });
    expect(screen.queryByRole("region", { name: "Git issue" })).toBeNull();
  });

  it.each([
    ["owner", true],
    ["member", false],
  ] as const)("shows a failed change and lets the %s retry it", async (role, retry) => {
    const failed = { ...linkedTask(), sync: "failed", error: "GitHub refused the label." };
    const data = snapshot(role, { tasks: [failed] });
    const { save } = renderEditor({ snapshot: data, task: failed });
    expect(screen.getByText("GitHub refused the label.")).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Retry saved change" }) !== null).toBe(retry);
    if (!retry) return;
    await user.click(button("Retry saved change"));
    expect(save).toHaveBeenCalledWith("retry", { id: 21, kind: "task" });
    expect((await screen.findByLabelText("Notice")).textContent).toBe("Saved");
  });
});

describe("stored attachments", () => {
  it("shows each file's size where the server gave one", () => {
    const files = [
      { id: 4, name: "hero.png", uploader: 2, size: 245_760 },
      { id: 5, name: "notes.txt", uploader: 2, size: 812 },
      { id: 6, name: "old.bin", uploader: 2 },
    ];
    const stored = task(12, { attachments: files });
    renderEditor({ snapshot: snapshot("member", { tasks: [stored] }), task: stored });
    const rows = within(screen.getByRole("region", { name: "Attachments" })).getAllByRole("listitem");
    expect(rows.map((row) => row.querySelector(".file-size")?.textContent ?? null)).toEqual(["240 KB", "812 B", null]);
  });

  it("downloads by going to the address in the answer", async () => {
    const { save, navigate } = renderEditor({
      snapshot: snapshot("member"),
      task: task(12),
      save: async () => ({ url: "https://files.example.com/hero.png?t=1" }) as never,
    });
    await user.click(button("Download hero.png"));
    expect(save).toHaveBeenCalledWith("download-attachment", { task: 12, attachment: 4 });
    expect(navigate).toHaveBeenCalledWith("https://files.example.com/hero.png?t=1");
    expect((await screen.findByLabelText("Notice")).textContent).toBe("Downloading hero.png to your Downloads folder");
  });

  it("refuses an address that is not a web address", async () => {
    const { navigate } = renderEditor({ snapshot: snapshot(), task: task(12), save: async () => ({ url: "javascript:alert(1)" }) as never });
    await user.click(button("Download hero.png"));
    // The answer is handled after the save settles, which may be after the click returns.
    expect((await screen.findByRole("alert")).textContent).toBe("The download could not be started. Please try again.");
    expect(navigate).not.toHaveBeenCalled();
  });

  it.each([
    ["the owner", "owner", true],
    ["a member who did not upload it", "member", false],
  ] as const)("can be removed by %s", async (_, role, removable) => {
    const { save } = renderEditor({ snapshot: snapshot(role), task: task(12) });
    expect(screen.queryByRole("button", { name: "Remove hero.png" }) !== null).toBe(removable);
    if (!removable) return;
    await user.click(button("Remove hero.png"));
    expect(save).toHaveBeenCalledWith("delete-attachment", { task: 12, attachment: 4 });
    expect(screen.getByRole("dialog")).toBeTruthy();
    expect(screen.queryByLabelText("Notice")).toBeNull();
  });
});

describe("activity", () => {
  it.each([
    ["2026-03-01T10:05:00Z", "5 min ago"],
    ["2026-03-01T12:30:00Z", "Today 10:00"],
    ["2026-03-02T09:00:00Z", "Yesterday 10:00"],
    ["2026-03-20T09:00:00Z", "Mar 1"],
  ])("tells when each entry was made, at %s as %s, with the exact time as tooltip", (now, text) => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date(now));
    // The entry was made at 10:00 UTC; the rows read local time, so the zone is fixed for them.
    const zone = process.env.TZ;
    process.env.TZ = "UTC";
    try {
      renderEditor({ snapshot: snapshot(), task: task(12) });
      const time = within(screen.getByRole("region", { name: "Activity" })).getByText(text);
      expect(time.tagName).toBe("TIME");
      expect(time.getAttribute("dateTime")).toBe("2026-03-01T10:00:00Z");
      expect(time.getAttribute("title")).toBe(new Date("2026-03-01T10:00:00Z").toLocaleString());
    } finally {
      process.env.TZ = zone;
      if (zone === undefined) delete process.env.TZ;
      vi.useRealTimers();
    }
  });

  it("lists the task's entries with line breaks kept", () => {
    renderEditor({ snapshot: snapshot(), task: task(12) });
    const activity = screen.getByRole("region", { name: "Activity" });
    expect(within(activity).getAllByRole("listitem")).toHaveLength(1);
    expect(within(activity).getByText("Grace Hopper").tagName).toBe("STRONG");
    expect(within(activity).getByText(/First line/).textContent).toBe("First line\nSecond line");
  });

  it("sends a comment of blanks as typed and empties the field", async () => {
    const { save } = renderEditor({ snapshot: snapshot("member"), task: task(12) });
    const comment = screen.getByRole("textbox", { name: "Comment" }) as HTMLInputElement;
    expect(comment.placeholder).toBe("Write a comment…");
    await user.type(comment, "   ");
    await user.click(button("Send comment"));
    expect(save).toHaveBeenCalledWith("comment", { body: "   ", task: 12 });
    // The field empties once the answer is in, a turn after the click.
    await vi.waitFor(() => expect(comment.value).toBe(""));
    expect(screen.getByRole("dialog")).toBeTruthy();
  });

  it("keeps the text when the comment fails", async () => {
    renderEditor({ snapshot: snapshot(), task: task(12), save: async () => Promise.reject(new ServiceError("Comments are closed.", 403)) });
    const comment = screen.getByRole("textbox", { name: "Comment" }) as HTMLInputElement;
    await user.type(comment, "Hello");
    await user.click(button("Send comment"));
    expect((await screen.findByRole("alert")).textContent).toBe("Comments are closed.");
    expect(comment.value).toBe("Hello");
  });
});

describe("a viewer", () => {
  it("sees every field disabled, no picker, actions or comment form, and can still download", async () => {
    const { save } = renderEditor({ snapshot: snapshot("viewer"), task: { ...task(12), checks: [{ text: "Draft", done: false }] }, save: async () => ({ url: "https://files.example.com/x" }) as never });
    const form = document.querySelector("form.task-form")!;
    const controls = [...form.querySelectorAll("input, select, button")];
    expect(controls.length).toBeGreaterThan(10);
    expect(controls.filter((control) => !control.matches(":disabled"))).toEqual([]);
    expect(screen.getByRole("textbox", { name: "Description" }).getAttribute("contenteditable")).toBe("false");
    expect(screen.queryByRole("region", { name: "Attach files" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Save changes" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Cancel" })).toBeNull();
    expect(screen.queryByRole("textbox", { name: "Comment" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Remove hero.png" })).toBeNull();
    await user.click(button("Download hero.png"));
    expect(save).toHaveBeenCalledWith("download-attachment", { task: 12, attachment: 4 });
  });
});
