import { renderHook } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { Snapshot } from "../../core/records";
import { fixtureSnapshot } from "../shell/fixture";
import type { Desktop } from "./desktop";
import type { DesktopNotice } from "./notices";
import { useDesktopNotifications } from "./useDesktopNotifications";

const START = Date.parse("2025-03-05T09:00:00Z");
const base = fixtureSnapshot();
const comment = (id: number, body: string): Snapshot => ({
  ...base,
  feed: [{ id, task: 12, kind: "comment", author: 2, body, created_at: "2025-03-05T09:30:00Z" }, ...base.feed],
});

function fakeDesktop(permission = "granted", focused = false) {
  const shown: { notice: DesktopNotice; click(): void }[] = [];
  const desktop: Desktop & { focus: { value: boolean } } = {
    focus: { value: focused },
    permission: () => permission,
    request: vi.fn(async () => "granted"),
    focused: () => desktop.focus.value,
    show: (notice, click) => shown.push({ notice, click }),
    focusWindow: vi.fn(),
  };
  return { desktop, shown };
}

function watch(desktop: Desktop, enabled = true) {
  const openPreview = vi.fn();
  const hook = renderHook((props: { data: Snapshot; enabled: boolean }) => useDesktopNotifications({ ...props, openPreview, desktop, since: START }), {
    initialProps: { data: base, enabled },
  });
  return { ...hook, openPreview };
}

describe("desktop notifications", () => {
  it("tells of a new comment while the window is not focused; a click focuses it and opens the task", () => {
    const { desktop, shown } = fakeDesktop();
    const { rerender, openPreview } = watch(desktop);
    expect(shown).toHaveLength(0);
    rerender({ data: comment(30, "Can you check the hero image?"), enabled: true });
    expect(shown.map((s) => [s.notice.title, s.notice.body])).toEqual([["Design the landing page", "Grace Hopper: Can you check the hero image?"]]);
    shown[0]!.click();
    expect(desktop.focusWindow).toHaveBeenCalled();
    expect(openPreview).toHaveBeenCalledWith(12);
  });

  it.each([
    ["the window has the focus", fakeDesktop("granted", true).desktop, true],
    ["the switch is off", fakeDesktop().desktop, false],
    ["the platform refused", fakeDesktop("denied").desktop, true],
  ])("tells nothing while %s, and nothing of it later", (_, desktop, enabled) => {
    const shown: DesktopNotice[] = [];
    desktop.show = (notice) => shown.push(notice);
    const { rerender } = watch(desktop, enabled);
    rerender({ data: comment(30, "While away"), enabled });
    expect(shown).toHaveLength(0);
    // Focus gone, switch on, permission given: the next snapshot tells only what is new.
    (desktop as ReturnType<typeof fakeDesktop>["desktop"]).focus.value = false;
    desktop.permission = () => "granted";
    rerender({ data: comment(30, "While away"), enabled: true });
    rerender({ data: comment(31, "Fresh"), enabled: true });
    expect(shown.map((n) => n.body)).toEqual(["Grace Hopper: Fresh"]);
  });

  it("asks for the permission once when it was never asked, only with the switch on", () => {
    const { desktop } = fakeDesktop("default");
    const { rerender } = watch(desktop, false);
    expect(desktop.request).not.toHaveBeenCalled();
    rerender({ data: base, enabled: true });
    rerender({ data: comment(30, "x"), enabled: true });
    expect(desktop.request).toHaveBeenCalledTimes(1);
  });
});
