import { act, fireEvent, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { describe, expect, it, vi } from "vitest";
import { ServiceError } from "../../core/actions";
import type { Snapshot } from "../../core/records";
import { file, snapshot, task } from "./fixture";
import { newTaskFor } from "../tasks/newTask";
import { renderEditor } from "./testing";

// Long forms are slow to fill on a busy machine; keystrokes need no pauses here.
vi.setConfig({ testTimeout: 20_000 });
const user = userEvent.setup({ delay: null });

const field = (name: string) => screen.getByRole("combobox", { name }) as HTMLSelectElement;
const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
const textbox = (name: string) => screen.getByRole("textbox", { name }) as HTMLInputElement;
const dateField = (name: string) => screen.getByLabelText(name) as HTMLInputElement;

/** A task answer as the server sends it: the new snapshot with the saved task in it. */
function savedAnswer(data: Snapshot, id: number, fields: Parameters<typeof task>[1] = {}) {
  const saved = task(id, { version: 1, ...fields });
  return { ...data, tasks: [...data.tasks.filter((t) => t.id !== id), saved], savedTaskId: id };
}

describe("a new task", () => {
  it("from the lane In Review of WEB lands in that project, unassigned", () => {
    const data = snapshot("member");
    renderEditor({ snapshot: data, task: newTaskFor(data, 1, "In Review") });
    expect(field("Status").value).toBe("In Review");
    expect(field("Priority").value).toBe("Medium");
    expect(field("Assignee").value).toBe("");
    expect(field("Assignee").disabled).toBe(false);
    expect(textbox("Task title")).toBe(document.activeElement);
  });

  it.each([
    ["a member under My tasks gets a personal task, its assignee fixed", "member", "", true],
    ["a guest gets one in the first project", "guest", "1", false],
  ] as const)("%s", (_, role, project, locked) => {
    const data = snapshot(role);
    const draft = newTaskFor(data, "My tasks");
    expect(String(draft.project ?? "")).toBe(project);
    renderEditor({ snapshot: data, task: draft });
    expect(within(field("Assignee")).getByRole("option", { selected: true }).textContent).toBe("Ada Lovelace");
    expect(field("Assignee").disabled).toBe(locked);
  });

  it("keeps Create task disabled while the title is blank", async () => {
    const data = snapshot();
    renderEditor({ snapshot: data, task: newTaskFor(data, 1) });
    expect(button("Create task").disabled).toBe(true);
    await user.type(textbox("Task title"), "   ");
    expect(button("Create task").disabled).toBe(true);
    await user.type(textbox("Task title"), "Ship");
    expect(button("Create task").disabled).toBe(false);
  });

  it("sends every field with both flags, then closes with Saved", async () => {
    const data = snapshot();
    const { save } = renderEditor({ snapshot: data, task: newTaskFor(data, 1), save: async () => savedAnswer(data, 30) as never });
    await user.type(textbox("Task title"), "Ship it");
    await user.selectOptions(field("Priority"), "High");
    await user.selectOptions(field("Assignee"), "Grace Hopper");
    fireEvent.change(dateField("Start date"), { target: { value: "2026-04-01" } });
    fireEvent.change(dateField("Due date"), { target: { value: "2026-04-03" } });
    await user.type(textbox("Label"), "QA");
    await user.click(button("Add item"));
    await user.type(textbox("Item 1"), "Write notes");
    await user.click(screen.getByRole("checkbox", { name: "Complete item 1" }));
    await user.click(button("Create task"));

    expect(await screen.findByLabelText("Notice")).toHaveProperty("textContent", "Saved");
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(save).toHaveBeenCalledTimes(1);
    expect(save).toHaveBeenCalledWith("task", {
      ...newTaskFor(data, 1),
      title: "Ship it",
      priority: "High",
      assignee: 2,
      assignees: [2],
      start_date: "2026-04-01",
      due: "2026-04-03",
      tag: "QA",
      checks: [{ text: "Write notes", done: true }],
      createIssue: false,
      updateIssue: false,
    }, { base: newTaskFor(data, 1), replaces: undefined });
  });

  it.each([
    ["a start after the due date", { start_date: "2026-04-05", due: "2026-04-01" }],
    ["an empty checklist item", { checks: [{ text: "", done: false }] }],
  ])("is not sent with %s", async (_, fields) => {
    const data = snapshot();
    const { save } = renderEditor({ snapshot: data, task: { ...newTaskFor(data, 1), title: "Ship", ...fields } });
    await user.click(button("Create task"));
    expect(save).not.toHaveBeenCalled();
    expect(screen.getByRole("dialog")).toBeTruthy();
  });

  it("shows neither attachments nor activity", () => {
    const data = snapshot();
    renderEditor({ snapshot: data, task: newTaskFor(data, 1) });
    expect(screen.queryByRole("region", { name: "Activity" })).toBeNull();
    expect(screen.queryByRole("textbox", { name: "Comment" })).toBeNull();
  });
});

describe("saving with pending files", () => {
  it("keeps the task saved and the unsent file pending when the second upload fails, then continues under the saved id", async () => {
    const data = snapshot();
    let uploads = 0;
    const { save } = renderEditor({
      snapshot: data,
      task: { ...newTaskFor(data, 1), title: "Brief" },
      files: [file("one.pdf", 2000), file("two.pdf", 3000)],
      save: async (action: string) => {
        if (action === "task") return savedAnswer(data, 31, { title: "Brief" }) as never;
        if (++uploads === 2) throw new ServiceError("The file could not be stored.", 500);
        return {} as never;
      },
    });
    await user.click(button("Create task"));

    expect((await screen.findByRole("alert")).textContent).toBe("Task saved. The file could not be stored.");
    const rows = within(screen.getByRole("list", { name: "Selected files" })).getAllByRole("listitem");
    expect(rows.map((row) => row.textContent)).toEqual(["two.pdf3 KB"]);
    expect(button("Save changes").disabled).toBe(false);

    await user.click(button("Save changes"));
    expect(await screen.findByLabelText("Notice")).toHaveProperty("textContent", "Saved");
    const calls = save.mock.calls.map(([action, body]) => [action, body instanceof FormData ? (body.get("file") as File).name : (body as { id: number }).id]);
    expect(calls).toEqual([
      ["task", 0],
      ["upload-attachment", "one.pdf"],
      ["upload-attachment", "two.pdf"],
      ["task", 31],
      ["upload-attachment", "two.pdf"],
    ]);
  });

  it("locks the form and says it is uploading while the files go up", async () => {
    const data = snapshot();
    let finish = () => {};
    renderEditor({
      snapshot: data,
      task: task(12),
      files: [file("one.pdf", 10)],
      save: async (action: string) => {
        if (action === "upload-attachment") await new Promise<void>((resolve) => (finish = resolve));
        return savedAnswer(data, 12) as never;
      },
    });
    await user.click(button("Save changes"));
    expect(await screen.findByText("Uploading files…")).toBeTruthy();
    expect(screen.getByRole("region", { name: "Attach files" }).getAttribute("aria-busy")).toBe("true");
    expect(button("Save changes").matches(":disabled")).toBe(true);
    expect(button("Cancel").matches(":disabled")).toBe(true);
    await act(async () => finish());
    expect(await screen.findByLabelText("Notice")).toBeTruthy();
  });
});

describe("the attachment picker", () => {
  const limit = 2.5 * 1048576;

  it("adds chosen files with their sizes and removes them one by one", async () => {
    renderEditor({ snapshot: snapshot("member", { attachmentMaxBytes: limit }), task: task(12) });
    expect(screen.getByText("Up to 2.5 MB per file")).toBeTruthy();
    const chooser = screen.getByLabelText("Choose attachments") as HTMLInputElement;
    await user.upload(chooser, [file("a.txt", 200), file("b.png", 2516582)]);
    const list = screen.getByRole("list", { name: "Selected files" });
    expect(within(list).getAllByRole("listitem").map((row) => row.textContent)).toEqual(["a.txt200 B", "b.png2.4 MB"]);
    expect(screen.getByText("Selected files upload when you save the task.")).toBeTruthy();
    expect(chooser.value).toBe("");
    await user.click(button("Remove selected file a.txt"));
    expect(within(list).getAllByRole("listitem")).toHaveLength(1);
  });

  it("adds none of three files when one is too large", async () => {
    renderEditor({ snapshot: snapshot("member", { attachmentMaxBytes: limit }), task: task(12), files: [file("kept.txt", 1)] });
    await user.upload(screen.getByLabelText("Choose attachments"), [file("a.txt", 1), file("huge.mov", limit + 1), file("c.txt", 1)]);
    expect(screen.getByRole("alert").textContent).toBe("Choose attachments that are 2.5 MB or smaller.");
    expect(within(screen.getByRole("list", { name: "Selected files" })).getAllByRole("listitem")).toHaveLength(1);
  });

  it("keeps the highlight across inner elements and takes dropped files", async () => {
    renderEditor({ snapshot: snapshot(), task: task(12) });
    const zone = screen.getByText("Drag and drop files here").parentElement!;
    const dropped = file("drop.txt", 5);
    const carrying = { dataTransfer: { types: ["Files"], files: [dropped], dropEffect: "" } };
    fireEvent.dragEnter(zone, carrying);
    fireEvent.dragEnter(zone.querySelector("strong")!, carrying);
    fireEvent.dragLeave(zone, carrying);
    expect(screen.getByText("Drop files here")).toBeTruthy();
    fireEvent.dragOver(zone, carrying);
    expect(carrying.dataTransfer.dropEffect).toBe("copy");
    const seenByPage = { count: 0 };
    const countDrop = () => seenByPage.count++;
    document.addEventListener("drop", countDrop);
    fireEvent.drop(zone, carrying);
    document.removeEventListener("drop", countDrop);
    expect(seenByPage.count).toBe(0);
    expect(screen.getByText("Drag and drop files here")).toBeTruthy();
    expect(screen.getByText("drop.txt")).toBeTruthy();
  });

  it("is not offered without a size limit", () => {
    renderEditor({ snapshot: snapshot("owner", { attachmentMaxBytes: 0 }), task: task(12) });
    expect(screen.queryByRole("region", { name: "Attach files" })).toBeNull();
  });
});

describe("assignees", () => {
  it("lists several as checkboxes, appending in the order ticked", async () => {
    const data = snapshot("owner", { multipleAssignees: true });
    const { save } = renderEditor({ snapshot: data, task: task(12, { assignee: 3 }), save: async () => savedAnswer(data, 12) as never });
    const summary = screen.getByText("Assignees").closest("summary")!;
    expect(summary.textContent).toBe("AssigneesAlan Turing");
    await user.click(summary);
    // Guests only show in the projects they were invited to.
    expect(screen.queryByRole("checkbox", { name: "Linus Guest" })).toBeNull();
    await user.click(screen.getByRole("checkbox", { name: "Ada Lovelace" }));
    await user.click(screen.getByRole("checkbox", { name: "Alan Turing" }));
    await user.click(screen.getByRole("checkbox", { name: "Grace Hopper" }));
    expect(summary.textContent).toBe("AssigneesAda Lovelace, Grace Hopper");
    await user.click(button("Save changes"));
    expect(save.mock.calls[0]![1]).toMatchObject({ assignees: [1, 2], assignee: 1 });
  });

  it("reads Unassigned when no chosen id is a member", () => {
    renderEditor({ snapshot: snapshot("owner", { multipleAssignees: true }), task: task(12, { assignees: [77], assignee: 77 }) });
    expect(screen.getByText("Unassigned")).toBeTruthy();
  });
});

describe("Delete task", () => {
  it.each([
    ["a new task", "owner", task(0, { creator: 0 }), false],
    ["a member who did not create the task", "member", task(12, { creator: 2 }), false],
    ["the member who created it", "member", task(12, { creator: 1 }), true],
    ["an owner", "owner", task(12, { creator: 2 }), true],
  ] as const)("for %s", (_, role, shown, present) => {
    renderEditor({ snapshot: snapshot(role), task: shown });
    expect(screen.queryByRole("button", { name: "Delete task" }) !== null).toBe(present);
  });

  it("returns to the editor with unsaved edits after Cancel, and sends the whole working copy", async () => {
    const { save } = renderEditor({ snapshot: snapshot(), task: task(12), files: [file("later.txt", 9)] });
    await user.clear(textbox("Task title"));
    await user.type(textbox("Task title"), "Renamed");
    await user.click(button("Delete task"));
    expect(screen.getByText(/^Delete “Renamed” and its comments and attachments from Orbilo\?/)).toBeTruthy();
    await user.click(button("Cancel"));
    expect(textbox("Task title").value).toBe("Renamed");
    expect(screen.getByText("later.txt")).toBeTruthy();

    await user.click(button("Delete task"));
    await user.click(within(screen.getByRole("dialog", { name: "Delete task" })).getByRole("button", { name: "Delete task" }));
    expect(save).toHaveBeenCalledWith("delete", { ...task(12), title: "Renamed" });
    expect((await screen.findByLabelText("Notice")).textContent).toBe("Task deleted");
  });

  it("stays open with the failure's message", async () => {
    renderEditor({ snapshot: snapshot(), task: task(12), save: async () => Promise.reject(new ServiceError("Not yours.", 403)) });
    await user.click(button("Delete task"));
    await user.click(button("Delete task"));
    expect((await screen.findByRole("alert")).textContent).toBe("Not yours.");
    expect(screen.getByRole("dialog", { name: "Delete task" })).toBeTruthy();
  });
});
