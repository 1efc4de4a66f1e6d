import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import Squire from "squire-rte";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DescriptionEditor } from "./DescriptionEditor";
import type { DescriptionSource } from "./fields";

function renderEditor(task: DescriptionSource = { description: "", description_html: null }, disabled = false) {
  const onChange = vi.fn();
  const view = render(<DescriptionEditor task={task} disabled={disabled} onChange={onChange} />);
  const area = screen.getByRole("textbox", { name: "Description" });
  return { ...view, area, onChange };
}

// The editor ignores the mutations of its own loading, which it sees in the next microtask.
const loaded = () => act(async () => {});

// A paste as the clipboard of a browser delivers it, for the editor's paste handler.
function paste(target: HTMLElement, data: Record<string, string>) {
  const event = new Event("paste", { bubbles: true, cancelable: true });
  Object.defineProperty(event, "clipboardData", {
    value: { types: Object.keys(data), getData: (type: string) => data[type] ?? "" },
  });
  act(() => {
    target.dispatchEvent(event);
  });
}

// Without Vitest's globals, Testing Library does not unmount between tests by itself.
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("DescriptionEditor", () => {
  it("offers the formatting buttons in order, Remove link only inside a link", () => {
    renderEditor();
    const toolbar = screen.getByRole("group", { name: "Description formatting" });
    const names = Array.from(toolbar.querySelectorAll("button"), (button) => button.getAttribute("aria-label"));
    expect(names).toEqual([
      "Bold", "Italic", "Underline", "Strikethrough", "Bullet list", "Numbered list", "Quote",
      "Insert link", "Clear formatting", "Undo", "Redo",
    ]);
    expect(screen.getByRole("button", { name: "Bold" }).getAttribute("aria-pressed")).toBe("false");
    expect(screen.getByRole("button", { name: "Bold" }).title).toBe("Bold");
  });

  it.each([
    ["sanitised HTML", { description: "x", description_html: "<b>x</b><script>alert(1)</script><img src=x>" }, "<b>x</b>", "script, img"],
    ["a plain description literally", { description: "<b>word</b>\n\nend", description_html: null }, "&lt;b&gt;word&lt;/b&gt;", "b"],
    ["a plain description when the HTML is empty", { description: "a & b", description_html: "" }, "a &amp; b", "br"],
  ])("loads %s", (_case, task, shown, absent) => {
    const { area } = renderEditor(task);
    expect(area.innerHTML).toContain(shown);
    expect(area.querySelector(absent)).toBeNull();
  });

  it("loads the content once, whatever the working copy does later", () => {
    const onChange = vi.fn();
    const { rerender } = render(<DescriptionEditor task={{ description: "first" }} onChange={onChange} />);
    rerender(<DescriptionEditor task={{ description: "second" }} onChange={onChange} />);
    expect(screen.getByRole("textbox", { name: "Description" }).textContent).toBe("first");
  });

  it("shows the placeholder only while the description is empty", () => {
    const onChange = vi.fn();
    const { rerender } = render(<DescriptionEditor task={{ description: "" }} onChange={onChange} />);
    expect(screen.getByText("Add a description…")).toBeTruthy();
    rerender(<DescriptionEditor task={{ description: "typed" }} onChange={onChange} />);
    expect(screen.queryByText("Add a description…")).toBeNull();
  });

  it("writes both fields back in one call when the content changes", async () => {
    const { area, onChange } = renderEditor({ description: "old" });
    await loaded();
    act(() => {
      area.innerHTML = '<div>\u200b  New <b onclick="x()">text</b>  </div>';
    });
    await waitFor(() => expect(onChange).toHaveBeenCalled());
    expect(onChange).toHaveBeenLastCalledWith({ description: "New text", description_html: "<div>  New <b>text</b>  </div>" });
  });

  it("writes back an empty description and no HTML for blanks and zero-width spaces", async () => {
    const { area, onChange } = renderEditor({ description: "old" });
    await loaded();
    act(() => {
      area.innerHTML = "<div>\u200b \u200b</div><div>  <br></div>";
    });
    await waitFor(() => expect(onChange).toHaveBeenCalled());
    expect(onChange).toHaveBeenLastCalledWith({ description: "", description_html: null });
  });

  it("sanitises a paste before it enters, keeping the text only", async () => {
    const { area, onChange } = renderEditor({ description: "" });
    await loaded();
    area.focus();
    paste(area, { "text/html": '<script>alert(1)</script><a href="mailto:a@b.c">mail me</a><img src=x onerror=alert(1)>' });
    expect(area.textContent).toContain("mail me");
    expect(area.querySelector("script, img, a[href]")).toBeNull();
    await waitFor(() => expect(onChange).toHaveBeenCalled());
    expect(onChange.mock.lastCall?.[0].description).toBe("mail me");
    expect(onChange.mock.lastCall?.[0].description_html).not.toContain("href");
  });

  it("leaves the selected text alone when a paste is reduced to nothing", async () => {
    const { area } = renderEditor({ description: "keep me" });
    await loaded();
    area.focus();
    window.getSelection()?.selectAllChildren(area);
    const before = area.innerHTML;
    paste(area, { "text/html": "<script>alert(1)</script><img src=x>" });
    expect(area.innerHTML).toBe(before);
  });

  it("refuses drops", () => {
    const { area } = renderEditor({ description: "text" });
    const seenByPage = vi.fn();
    document.addEventListener("drop", seenByPage);
    const drop = new Event("drop", { bubbles: true, cancelable: true });
    area.firstChild?.dispatchEvent(drop);
    document.removeEventListener("drop", seenByPage);
    expect(drop.defaultPrevented).toBe(true);
    expect(seenByPage).not.toHaveBeenCalled();
    const over = new Event("dragover", { bubbles: true, cancelable: true });
    area.dispatchEvent(over);
    expect(over.defaultPrevented).toBe(true);
  });

  it.each([
    ["Ctrl+K", { key: "k", ctrlKey: true }],
    ["Cmd+K", { key: "k", metaKey: true }],
    ["Ctrl+Shift+K", { key: "K", ctrlKey: true, shiftKey: true }],
  ])("opens the link bar on %s without the shortcut reaching the workspace", (_case, keys) => {
    const { area } = renderEditor();
    const workspaceShortcut = vi.fn();
    document.addEventListener("keydown", workspaceShortcut);
    fireEvent.keyDown(area, keys);
    document.removeEventListener("keydown", workspaceShortcut);
    expect(workspaceShortcut).not.toHaveBeenCalled();
    const field = screen.getByRole("textbox", { name: "Link URL" });
    expect(document.activeElement).toBe(field);
    expect((field as HTMLInputElement).placeholder).toBe("https://…");
  });

  it("refuses an address that is not a web address and keeps the bar open with the text", async () => {
    const user = userEvent.setup();
    renderEditor();
    await user.click(screen.getByRole("button", { name: "Insert link" }));
    const field = screen.getByRole("textbox", { name: "Link URL" });
    await user.type(field, "mailto:a@b.c");
    await user.click(screen.getByRole("button", { name: "Apply" }));
    expect(screen.getByRole("alert").textContent).toBe("Enter an http:// or https:// URL.");
    expect((field as HTMLInputElement).value).toBe("mailto:a@b.c");
    await user.type(field, "x");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("applies a web address with Enter, making a link", async () => {
    const user = userEvent.setup();
    const { area, onChange } = renderEditor({ description: "" });
    await user.click(screen.getByRole("button", { name: "Insert link" }));
    const submit = vi.fn();
    document.addEventListener("keydown", submit);
    await user.type(screen.getByRole("textbox", { name: "Link URL" }), "HTTPS://example.com{Enter}");
    document.removeEventListener("keydown", submit);
    expect(submit).not.toHaveBeenCalledWith(expect.objectContaining({ key: "Enter" }));
    expect(screen.queryByRole("textbox", { name: "Link URL" })).toBeNull();
    expect(area.querySelector("a")?.getAttribute("href")).toBe("HTTPS://example.com");
    await waitFor(() => expect(onChange).toHaveBeenCalled());
    expect(onChange.mock.lastCall?.[0].description_html).toContain('href="HTTPS://example.com"');
  });

  it.each([
    ["Escape", (user: ReturnType<typeof userEvent.setup>) => user.keyboard("{Escape}")],
    ["Cancel link", (user: ReturnType<typeof userEvent.setup>) => user.click(screen.getByRole("button", { name: "Cancel link" }))],
  ])("closes the link bar without a change on %s", async (_case, close) => {
    const user = userEvent.setup();
    const { area } = renderEditor({ description: "text" });
    const before = area.innerHTML;
    await user.click(screen.getByRole("button", { name: "Insert link" }));
    await user.type(screen.getByRole("textbox", { name: "Link URL" }), "https://example.com");
    const dialog = vi.fn();
    document.addEventListener("keydown", dialog);
    await close(user);
    document.removeEventListener("keydown", dialog);
    expect(dialog).not.toHaveBeenCalledWith(expect.objectContaining({ key: "Escape" }));
    expect(screen.queryByRole("textbox", { name: "Link URL" })).toBeNull();
    expect(area.innerHTML).toBe(before);
  });

  it("keeps the focus in the editing area when the toolbar is pressed", () => {
    const { area } = renderEditor({ description: "text" });
    area.focus();
    const press = new MouseEvent("mousedown", { bubbles: true, cancelable: true });
    screen.getByRole("button", { name: "Bold" }).dispatchEvent(press);
    expect(press.defaultPrevented).toBe(true);
  });

  it("is read-only with disabled buttons while disabled", () => {
    const onChange = vi.fn();
    const { rerender } = render(<DescriptionEditor task={{ description: "x" }} disabled onChange={onChange} />);
    const area = screen.getByRole("textbox", { name: "Description" });
    expect(area.getAttribute("contenteditable")).toBe("false");
    for (const button of screen.getAllByRole("button")) expect((button as HTMLButtonElement).disabled).toBe(true);
    rerender(<DescriptionEditor task={{ description: "x" }} onChange={onChange} />);
    expect(area.getAttribute("contenteditable")).toBe("true");
    expect((screen.getByRole("button", { name: "Bold" }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("destroys the editing component when it goes away", () => {
    const destroy = vi.spyOn(Squire.prototype, "destroy");
    const { unmount } = renderEditor();
    unmount();
    expect(destroy).toHaveBeenCalledTimes(1);
  });
});
