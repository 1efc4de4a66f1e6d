import { act, fireEvent, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { Snapshot } from "../../core/records";
import { taskDialogs } from "../editor";
import { fixtureSnapshot } from "../shell/fixture";
import { renderScreen } from "../shell/testing";
import type { Desktop } from "./desktop";
import type { DesktopNotice } from "./notices";
import { desktopNotifications } from "./DesktopNotifications";

const base = fixtureSnapshot();
const withComment = (id: number): Snapshot => ({
  ...base,
  feed: [{ id, task: 12, kind: "comment", author: 2, body: "Hero image?", created_at: new Date().toISOString() }, ...base.feed],
});

function screenWithNotifications() {
  const shown: { notice: DesktopNotice; click(): void }[] = [];
  const desktop: Desktop = {
    permission: () => "granted",
    request: async () => "granted",
    focused: () => false,
    show: (notice, click) => shown.push({ notice, click }),
    focusWindow: vi.fn(),
  };
  const view = renderScreen({ data: base, companions: [desktopNotifications(desktop)], dialogs: taskDialogs });
  return { ...view, shown, desktop };
}

describe("desktop notifications in the workspace screen", () => {
  it("tell of a comment on the person's task and open its preview when clicked", () => {
    const { rerender, shown, desktop } = screenWithNotifications();
    rerender({ data: withComment(50) });
    expect(shown.map((s) => s.notice.body)).toEqual(["Grace Hopper: Hero image?"]);
    act(() => shown[0]!.click());
    expect(desktop.focusWindow).toHaveBeenCalled();
    expect(screen.getByRole("dialog", { name: "Task details" })).toBeTruthy();
    expect(screen.getByRole("heading", { name: "Design the landing page" })).toBeTruthy();
  });

  it("leave an open editor and its edits alone when clicked", () => {
    const { rerender, shown } = screenWithNotifications();
    fireEvent.click(screen.getByRole("button", { name: "Add task" }));
    fireEvent.change(screen.getByRole("textbox", { name: "Task title" }), { target: { value: "Half written" } });
    rerender({ data: withComment(51) });
    act(() => shown[0]!.click());
    expect(screen.getByRole("textbox", { name: "Task title" })).toHaveProperty("value", "Half written");
  });
});
