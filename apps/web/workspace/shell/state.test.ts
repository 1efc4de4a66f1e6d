import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ALL_TASKS, MY_TASKS } from "../tasks/scope";
import { fixtureSnapshot, fixtureTask } from "./fixture";
import { CLICK_DELAY_MS, useClickRule } from "./useClickRule";
import { useDialogState } from "./useDialogState";
import { NOTICE_MS, useNotices } from "./useNotices";
import { useStars } from "./useStars";
import { useTaskQuery } from "./useTaskQuery";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("the notices", () => {
  beforeEach(() => vi.useFakeTimers());

  it("lets a notice fade after its time, keeps the running timer for the same text, and keeps an error", () => {
    const { result } = renderHook(() => useNotices());
    act(() => {
      result.current.setNotice("Saved");
      result.current.setError("No access.");
    });
    act(() => vi.advanceTimersByTime(NOTICE_MS - 100));
    act(() => result.current.setNotice("Saved"));
    act(() => vi.advanceTimersByTime(100));
    expect(result.current.notice).toBe("");
    expect(result.current.error).toBe("No access.");
    act(() => result.current.clearToast());
    expect(result.current.error).toBe("");
  });
});

describe("the stars", () => {
  it("reads the workspace's stars and writes every toggle back", () => {
    localStorage.setItem("cq-stars-10", "[2]");
    const { result } = renderHook(() => useStars(10));
    expect(result.current.stars).toEqual([2]);
    act(() => result.current.toggleStar(3));
    act(() => result.current.toggleStar(2));
    expect(result.current.stars).toEqual([3]);
    expect(localStorage.getItem("cq-stars-10")).toBe("[3]");
    localStorage.clear();
  });

  it("keeps the stars for the page when the storage refuses them", () => {
    const refusing = { getItem: () => null, setItem: () => { throw new Error("full"); } } as unknown as Storage;
    const { result } = renderHook(() => useStars(10, refusing));
    act(() => result.current.toggleStar(1));
    expect(result.current.stars).toEqual([1]);
  });
});

describe("the task query", () => {
  const data = fixtureSnapshot();

  it("starts on the first project and resets search, filters and sort with another scope", () => {
    const onScopeReset = vi.fn();
    const { result } = renderHook(() => useTaskQuery(data, onScopeReset));
    expect([result.current.scope, result.current.scopeTitle]).toEqual([1, "Website relaunch"]);
    act(() => {
      result.current.setSearch("copy");
      result.current.setPriority("High");
      result.current.setSort("Priority");
    });
    act(() => result.current.resetScope(ALL_TASKS));
    expect(result.current).toMatchObject({ scope: ALL_TASKS, scopeTitle: ALL_TASKS, search: "", priority: "", sort: "Default" });
    expect(onScopeReset).toHaveBeenCalledTimes(1);
  });

  it("clears the filters but keeps the search and the sort", () => {
    const { result } = renderHook(() => useTaskQuery(data, () => {}));
    act(() => {
      result.current.setSearch("launch");
      result.current.setAssignee("2");
      result.current.setSort("Due date");
    });
    expect(result.current.visible.map((t) => t.title)).toEqual(["Write launch copy"]);
    act(() => result.current.clearFilters());
    expect(result.current).toMatchObject({ search: "launch", assignee: "", sort: "Due date" });
  });

  it("falls back to the first remaining project when the shown one leaves the snapshot", () => {
    const onScopeReset = vi.fn();
    const { result, rerender } = renderHook(({ snapshot }) => useTaskQuery(snapshot, onScopeReset), { initialProps: { snapshot: data } });
    rerender({ snapshot: { ...data, projects: data.projects.slice(1) } });
    expect(result.current.scope).toBe(2);
    rerender({ snapshot: { ...data, projects: [] } });
    expect(result.current.scope).toBe(MY_TASKS);
    expect(onScopeReset).toHaveBeenCalledTimes(2);
  });
});

describe("the dialog state", () => {
  it("forgets the avatar pick on every switch, and the repository pick outside Link GitHub", () => {
    const onSwitch = vi.fn();
    const { result } = renderHook(() => useDialogState(onSwitch));
    act(() => {
      result.current.setAvatarChoice("seed");
      result.current.setGithubRepo({ id: 1 });
    });
    act(() => result.current.switchDialog("Link GitHub"));
    expect([result.current.dialog, result.current.avatarChoice, result.current.githubRepo]).toEqual(["Link GitHub", null, { id: 1 }]);
    act(() => result.current.switchDialog(""));
    expect(result.current.githubRepo).toBeNull();
    expect(onSwitch).toHaveBeenCalledTimes(2);
  });
});

describe("the click rule", () => {
  beforeEach(() => vi.useFakeTimers());
  const task = fixtureTask(12);

  function setup(isViewer = false) {
    const open = { preview: vi.fn(), editor: vi.fn() };
    const hook = renderHook(() => useClickRule(isViewer, open));
    return { ...open, rule: hook.result, unmount: hook.unmount };
  }

  it.each([
    ["a single click", "preview", false, [1], CLICK_DELAY_MS],
    ["a double click", "editor", false, [1, 2], 0],
    ["the keyboard", "preview", false, [0], 0],
    ["a viewer's click", "preview", true, [1], 0],
  ] as const)("opens %s with the %s", (_, opened, viewer, counts, wait) => {
    const { preview, editor, rule } = setup(viewer);
    for (const count of counts) rule.current.openTask(task, count);
    act(() => vi.advanceTimersByTime(wait));
    expect({ preview: preview.mock.calls.length, editor: editor.mock.calls.length }).toEqual(
      opened === "preview" ? { preview: 1, editor: 0 } : { preview: 0, editor: 1 },
    );
  });

  it("shows no preview for a click that was cancelled or outlived by the screen", () => {
    const { preview, rule, unmount } = setup();
    rule.current.openTask(task, 1);
    rule.current.cancelPendingClick();
    rule.current.openTask(task, 1);
    unmount();
    act(() => vi.advanceTimersByTime(CLICK_DELAY_MS));
    expect(preview).not.toHaveBeenCalled();
  });
});
