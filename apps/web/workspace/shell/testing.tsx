import { cleanup, render } from "@testing-library/react";
import { afterEach, vi } from "vitest";
import { previewDialogs } from "../preview";
import { fixtureSnapshot } from "./fixture";
import { PlainTaskList } from "./PlainTaskList";
import type { Role } from "../../core/records";
import type { Screens } from "./screens";
import type { RunSave, Snapshot, WorkspaceProps } from "./types";
import { WorkspaceScreen } from "./WorkspaceScreen";

// No test globals here, so Testing Library cannot unmount on its own.
afterEach(() => {
  cleanup();
  localStorage.clear();
});

export interface ScreenOptions {
  role?: Role;
  data?: Snapshot;
  save?: WorkspaceProps["save"] | RunSave;
  busy?: boolean;
  offline?: boolean;
  /** Views of the screen; a view not given is the plain task list. */
  views?: Screens["views"];
  /** Dialogs besides the preview and the inbox, which every test screen has. */
  dialogs?: Screens["dialogs"];
}

/** The table a test screen shows: the preview and the inbox, then the test's own entries. */
export function testScreens(options: Pick<ScreenOptions, "views" | "dialogs"> = {}): Screens {
  const plain = { Board: PlainTaskList, List: PlainTaskList, Calendar: PlainTaskList, Gantt: PlainTaskList };
  return { views: { ...plain, ...options.views }, dialogs: { ...previewDialogs, ...options.dialogs } };
}

/** Renders the screen over a fixture workspace; `rerender` swaps in a newer snapshot. */
export function renderScreen(options: ScreenOptions = {}) {
  const save = (options.save ?? vi.fn(async (): Promise<unknown> => ({}))) as WorkspaceProps["save"];
  const props: WorkspaceProps = {
    data: options.data ?? fixtureSnapshot(options.role),
    save,
    busy: options.busy ?? false,
    offline: options.offline ?? false,
  };
  const screens = testScreens(options);
  const result = render(<WorkspaceScreen {...props} screens={screens} />);
  return {
    ...result,
    save,
    rerender: (next: Partial<WorkspaceProps>) => result.rerender(<WorkspaceScreen {...props} {...next} screens={screens} />),
  };
}
