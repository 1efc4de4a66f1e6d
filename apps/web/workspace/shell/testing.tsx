import { cleanup, render } from "@testing-library/react";
import { afterEach, vi } from "vitest";
import { fixtureSnapshot } from "./fixture";
import type { Role } from "../../core/records";
import type { RunSave, Snapshot, WorkspaceProps } from "./types";
import { WorkspaceScreen } from "./WorkspaceScreen";

// No test globals here, so Testing Library cannot unmount on its own.
afterEach(() => {
  cleanup();
  localStorage.clear();
});

/** Renders the screen over a fixture workspace; `rerender` swaps in a newer snapshot. */
export function renderScreen(options: { role?: Role; data?: Snapshot; save?: WorkspaceProps["save"] | RunSave; busy?: boolean; offline?: boolean } = {}) {
  const save = (options.save ?? vi.fn(async (): Promise<unknown> => ({}))) as WorkspaceProps["save"];
  const props: WorkspaceProps = {
    data: options.data ?? fixtureSnapshot(options.role),
    save,
    busy: options.busy ?? false,
    offline: options.offline ?? false,
  };
  const result = render(<WorkspaceScreen {...props} />);
  return {
    ...result,
    save,
    rerender: (next: Partial<WorkspaceProps>) => result.rerender(<WorkspaceScreen {...props} {...next} />),
  };
}
