import { act, fireEvent, screen } from "@testing-library/react";
import { memo, useEffect } from "react";
import { describe, expect, it } from "vitest";
import { useShellActions, useWorkspace, type ShellActions } from "./context";
import { renderScreen } from "./testing";

// A consumer renders again only when a slice it reads changes.

// Each render is counted once it commits.
const renders = { view: 0, actions: 0 };
const held: { actions: ShellActions | null } = { actions: null };

function CountedView() {
  useWorkspace();
  useEffect(() => void renders.view++);
  return <ActionsOnly />;
}

// Kept from its parent's renders, so only its own context can render it again.
const ActionsOnly = memo(function ActionsOnly() {
  const actions = useShellActions();
  useEffect(() => {
    renders.actions++;
    held.actions = actions;
  });
  return null;
});

describe("the screen's slices", () => {
  it("leave a view alone while popovers, dialogs, notices and the search change elsewhere", () => {
    renderScreen({ views: { Board: CountedView } });
    const seen = { ...renders };
    const first = held.actions;
    fireEvent.click(screen.getByRole("button", { name: "Filter" }));
    fireEvent.click(screen.getByRole("button", { name: "Toggle sidebar" }));
    act(() => held.actions!.setNotice("Saved"));
    act(() => held.actions!.openDialog("Team"));
    act(() => held.actions!.openDialog(""));
    expect(renders).toEqual(seen);
    expect(held.actions).toBe(first);

    // The search changes the visible tasks, which the view is handed.
    fireEvent.change(screen.getByRole("searchbox", { name: "Search tasks" }), { target: { value: "design" } });
    expect(renders.view).toBe(seen.view + 1);
  });

  it("renders a consumer of the workspace again for a new snapshot, and one of the operations never", () => {
    const { rerender } = renderScreen({ views: { Board: CountedView } });
    const seen = { ...renders };
    rerender({ busy: true });
    expect(renders.view).toBe(seen.view + 1);
    expect(renders.actions).toBe(seen.actions);
  });
});
