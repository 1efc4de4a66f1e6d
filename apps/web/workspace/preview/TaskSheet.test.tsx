import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fixtureSnapshot, fixtureTask } from "../shell/fixture";
import type { Snapshot, Task } from "../shell";
import { TaskSheet, type TaskSheetProps } from "./TaskSheet";
import { holdAnimation } from "./testing";

// Pin the platform locale to US English for the medium date style.
const RealDateTimeFormat = Intl.DateTimeFormat;
beforeEach(() => {
  vi.spyOn(Intl, "DateTimeFormat").mockImplementation(function (locale?: string | string[], options?: Intl.DateTimeFormatOptions) {
    return new RealDateTimeFormat(locale ?? "en-US", options);
  } as typeof Intl.DateTimeFormat);
});
afterEach(() => vi.restoreAllMocks());

const taskOf = (data: Snapshot, id: number) => data.tasks.find((task) => task.id === id)!;

function renderSheet(overrides: Partial<TaskSheetProps> = {}) {
  const data = overrides.data ?? fixtureSnapshot();
  const props: TaskSheetProps = {
    data,
    working: taskOf(data as Snapshot, 12),
    title: "WEB-12",
    isViewer: false,
    inFlight: false,
    error: "",
    openEditor: vi.fn(),
    close: vi.fn(),
    download: vi.fn(),
    ...overrides,
  };
  const result = render(<TaskSheet {...props} />);
  return { ...result, props, sheet: screen.getByRole("dialog", { name: "Task details" }), rerender: (next: Partial<TaskSheetProps>) => result.rerender(<TaskSheet {...props} {...next} />) };
}

const field = (label: string) => screen.getByText(label, { selector: "dt" }).nextElementSibling as HTMLElement;

describe("the preview sheet's content", () => {
  it("shows the task's fields, description, checklist, attachments and activity", () => {
    const base = fixtureSnapshot();
    const task = fixtureTask(12, {
      title: "Design the landing page",
      status: "In Progress",
      tag: "Design",
      priority: "High",
      start_date: "2025-03-03",
      due: "2025-03-05",
      assignees: [1, 99],
      assignee: 1,
      description: "Hero and footer",
      checks: [
        { text: "Sketch", done: true },
        { text: "Review", done: false },
      ],
      attachments: [{ id: 8, name: "hero.png", uploader: 2 }],
      issue: 42,
      url: "https://github.com/acme/web/issues/42",
    });
    const data = { ...base, tasks: [task, ...base.tasks.slice(1)] };
    const { props } = renderSheet({ data, working: task });

    expect(screen.getByRole("heading", { name: "Design the landing page" })).toBeTruthy();
    expect(screen.getByText("In Progress")).toBeTruthy();
    expect(screen.getByText("Design")).toBeTruthy();
    expect(field("Project").textContent).toBe("Website relaunch");
    expect(within(field("Assignees")).getAllByRole("listitem").map((li) => li.textContent)).toEqual(["ALAda Lovelace", "–"]);
    expect(field("Priority").textContent).toBe(" High");
    expect(field("Start date").textContent).toBe("Mar 3");
    expect(field("Due date").textContent).toBe("Mar 5, 2025");
    const issue = within(field("Issue")).getByRole("link");
    expect([issue.textContent, issue.getAttribute("href"), issue.getAttribute("target"), issue.getAttribute("rel")]).toEqual([
      "#42",
      "https://github.com/acme/web/issues/42",
      "_blank",
      "noopener noreferrer",
    ]);
    expect(screen.getByText("Hero and footer")).toBeTruthy();

    const checklist = screen.getByRole("region", { name: "Checklist" });
    expect(within(checklist).getByRole("heading").textContent).toBe("Checklist · 1/2");
    expect(within(checklist).getAllByRole("listitem").map((li) => [li.textContent, li.className])).toEqual([
      ["Sketch", "done"],
      ["Review", ""],
    ]);

    fireEvent.click(screen.getByRole("button", { name: "Download hero.png" }));
    expect(props.download).toHaveBeenCalledWith(task, { id: 8, name: "hero.png", uploader: 2 });
    expect(screen.queryByRole("button", { name: /Remove/ })).toBeNull();

    const activity = screen.getByRole("region", { name: "Activity" });
    expect(within(activity).getByText("Grace Hopper")).toBeTruthy();
    expect(within(activity).getByText("Looks great")).toBeTruthy();
    expect(screen.queryByRole("textbox")).toBeNull();
  });

  it.each([
    [{}, { Project: "Personal", Assignees: "Unassigned", "Start date": "No start date", "Due date": "No due date" }],
    [{ project: 404 }, { Project: "Personal" }],
  ])("shows the fallbacks of a bare personal task %j", (fields, expected) => {
    const task = fixtureTask(7, { project: null, ...fields });
    const base = fixtureSnapshot();
    renderSheet({ data: { ...base, tasks: [task] }, working: task, title: "MY-7" });
    for (const [label, text] of Object.entries(expected)) expect(field(label).textContent).toBe(text);
    expect(screen.queryByText("Issue")).toBeNull();
    expect(screen.queryByRole("region")).toBeNull();
  });

  it("disables downloads while a save runs and shows the error above the body", () => {
    const base = fixtureSnapshot();
    const task = fixtureTask(12, { attachments: [{ id: 8, name: "hero.png", uploader: 2 }] });
    renderSheet({ data: { ...base, tasks: [task] }, working: task, inFlight: true, error: "File is gone." });
    expect(screen.getByRole("button", { name: "Download hero.png" })).toHaveProperty("disabled", true);
    expect(screen.getByRole("alert").textContent).toBe("File is gone.");
  });

  it("follows a newer snapshot and says when the task is gone", () => {
    const base = fixtureSnapshot();
    const { rerender } = renderSheet({ data: base });
    const renamed = { ...taskOf(base, 12), title: "Landing page v2" };
    rerender({ data: { ...base, tasks: [renamed] } });
    expect(screen.getByRole("heading", { name: "Landing page v2" })).toBeTruthy();

    rerender({ data: { ...base, tasks: [] } });
    expect(screen.getByText("This task is no longer available.")).toBeTruthy();
    expect(screen.queryByRole("heading")).toBeNull();
    expect(screen.queryByRole("button", { name: "Edit task" })).toBeNull();
    expect(screen.getByText("WEB-12")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Close" })).toBeTruthy();
  });

  it.each([
    [false, true],
    [true, false],
  ])("offers Edit task when the user is a viewer: %s → %s", (isViewer, offered) => {
    renderSheet({ isViewer });
    expect(screen.queryByRole("button", { name: "Edit task" }) !== null).toBe(offered);
  });
});

describe("closing the preview sheet", () => {
  it("opens the editor on the live task once the slide-out has ended", async () => {
    const base = fixtureSnapshot();
    const { sheet, props, rerender } = renderSheet({ data: base });
    const slide = holdAnimation(sheet);
    fireEvent.click(screen.getByRole("button", { name: "Edit task" }));
    expect(sheet.classList.contains("closing")).toBe(true);
    expect(props.openEditor).not.toHaveBeenCalled();

    const newer: Task = { ...taskOf(base, 12), title: "Changed meanwhile", version: 2 };
    rerender({ data: { ...base, tasks: [newer] } });
    await act(() => slide.finish());
    expect(props.openEditor).toHaveBeenCalledExactlyOnceWith(newer);
    expect(props.close).not.toHaveBeenCalled();
  });

  it("closes once however often Close is clicked, also when the slide is cancelled", async () => {
    const { sheet, props } = renderSheet();
    const slide = holdAnimation(sheet);
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    fireEvent.click(screen.getByRole("button", { name: "Edit task" }));
    expect(props.close).not.toHaveBeenCalled();
    await act(() => slide.cancel());
    expect(props.close).toHaveBeenCalledTimes(1);
    expect(props.openEditor).not.toHaveBeenCalled();
  });

  it("closes at once when no animation runs, as with reduced motion", () => {
    const { props } = renderSheet();
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    expect(props.close).toHaveBeenCalledTimes(1);
  });

  it("takes Escape as a close request and keeps the dialog open until the slide ends", async () => {
    const { sheet, props } = renderSheet();
    const slide = holdAnimation(sheet);
    const cancel = new Event("cancel", { cancelable: true });
    fireEvent(sheet, cancel);
    expect(cancel.defaultPrevented).toBe(true);
    await act(() => slide.finish());
    expect(props.close).toHaveBeenCalledTimes(1);
  });

  it.each([
    ["a press and click on the backdrop", { clientX: -10, clientY: 5 }, { clientX: -10, clientY: 5 }, 1],
    ["a click inside the sheet", { clientX: 0, clientY: 0 }, { clientX: 0, clientY: 0 }, 0],
    ["a drag from inside that ends outside", { clientX: 0, clientY: 0 }, { clientX: -10, clientY: 5 }, 0],
  ])("closes on %s: %j", (_name, down, up, closes) => {
    const { sheet, props } = renderSheet();
    fireEvent.mouseDown(sheet, down);
    fireEvent.click(sheet, up);
    expect(props.close).toHaveBeenCalledTimes(closes);
  });

  it("closes without waiting when the platform closes the dialog, and never runs a late follow-up", async () => {
    const { sheet, props } = renderSheet();
    const slide = holdAnimation(sheet);
    fireEvent.click(screen.getByRole("button", { name: "Edit task" }));
    fireEvent(sheet, new Event("close"));
    expect(props.close).toHaveBeenCalledTimes(1);
    await act(() => slide.finish());
    expect(props.openEditor).not.toHaveBeenCalled();
  });

  it("runs no follow-up once the sheet has left the screen", async () => {
    const { sheet, props, unmount } = renderSheet();
    const slide = holdAnimation(sheet);
    fireEvent.click(screen.getByRole("button", { name: "Close" }));
    unmount();
    await slide.finish();
    expect(props.close).not.toHaveBeenCalled();
  });
});
