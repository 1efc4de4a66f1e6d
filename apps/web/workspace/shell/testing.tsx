import { cleanup, render } from "@testing-library/react";
import { idleKeeping } from "../../core/session";
import { afterEach, vi } from "vitest";
import { previewDialogs } from "../preview";
import { fixtureSnapshot } from "./fixture";
import type { Role } from "../../core/records";
import type { Screens, ViewProps } from "./screens";
import { useShellActions } from "./context";
import type { RunSave, Snapshot, WorkspaceProps } from "./types";
import { WorkspaceScreen } from "./WorkspaceScreen";

// No test globals here, so Testing Library cannot unmount on its own.
afterEach(() => {
  cleanup();
  localStorage.clear();
});

/** A stand-in Board for tests of the frame: one button per visible task, opened by the click rule. */
function TaskButtons({ tasks }: ViewProps) {
  const { openTask } = useShellActions();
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

export interface ScreenOptions {
  role?: Role;
  data?: Snapshot;
  save?: WorkspaceProps["save"] | RunSave;
  busy?: boolean;
  offline?: boolean;
  /** Views of the screen, over the stand-in Board. */
  views?: Screens["views"];
  /** Dialogs besides the preview and the inbox, which every test screen has. */
  dialogs?: Screens["dialogs"];
  outbox?: WorkspaceProps["outbox"];
  companions?: Screens["companions"];
}

/** The table a test screen shows: the stand-in Board, the preview and the inbox, then the test's own entries. */
export function testScreens(options: Pick<ScreenOptions, "views" | "dialogs" | "companions"> = {}): Screens {
  return { views: { Board: TaskButtons, ...options.views }, dialogs: { ...previewDialogs, ...options.dialogs }, companions: options.companions };
}

/** Renders the screen over a fixture workspace; `rerender` swaps in a newer snapshot. */
export function renderScreen(options: ScreenOptions = {}) {
  const save = (options.save ?? vi.fn(async (): Promise<unknown> => ({}))) as WorkspaceProps["save"];
  const props: WorkspaceProps = {
    data: options.data ?? fixtureSnapshot(options.role),
    save,
    busy: options.busy ?? false,
    offline: options.offline ?? false,
    ...idleKeeping(),
    ...(options.outbox ? { outbox: options.outbox } : {}),
  };
  const screens = testScreens(options);
  const result = render(<WorkspaceScreen {...props} screens={screens} />);
  return {
    ...result,
    save,
    rerender: (next: Partial<WorkspaceProps>) => result.rerender(<WorkspaceScreen {...props} {...next} screens={screens} />),
  };
}
