import { cleanup, render } from "@testing-library/react";
import { afterEach, vi } from "vitest";
import { fixtureSnapshot } from "./fixture";
import { viewComponents, type ViewProps } from "./plugins";
import { useShell } from "./ShellContext";
import type { Role } from "../../core/records";
import type { RunSave, Snapshot, WorkspaceProps } from "./types";
import { WorkspaceScreen } from "./WorkspaceScreen";

// No test globals here, so Testing Library cannot unmount on its own.
afterEach(() => {
  cleanup();
  localStorage.clear();
});

/** A stand-in Board for tests of the frame: one button per visible task, opened by the click rule. */
function TaskButtons({ tasks }: ViewProps) {
  const { openTask } = useShell();
  return (
    <ul aria-label="Tasks">
      {tasks.map((task) => (
        <li key={task.id}>
          <button type="button" onClick={(event) => openTask(task, event.detail)}>
            <span className="task-title">{task.title}</span>
          </button>
        </li>
      ))}
    </ul>
  );
}

/**
 * Renders the screen over a fixture workspace, on the stand-in Board unless a
 * test registered the real one; `rerender` swaps in a newer snapshot.
 */
export function renderScreen(options: { role?: Role; data?: Snapshot; save?: WorkspaceProps["save"] | RunSave; busy?: boolean; offline?: boolean } = {}) {
  viewComponents.Board ??= TaskButtons;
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
