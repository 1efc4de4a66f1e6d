import { idleKeeping } from "../../apps/web/core/session/idle";
import { boardViews } from "../../apps/web/workspace/board/views";
import { WorkspaceScreen, type Save, type Snapshot } from "../../apps/web/workspace/shell";

const save = (async () => ({})) as Save;

// The screen opens on the Board; the List takes its place there to be measured the same way.
const SCREENS = {
  Board: { views: { Board: boardViews.Board }, dialogs: {} },
  List: { views: { Board: boardViews.List }, dialogs: {} },
};

/** The view in its workspace screen, which opens on the first project: the workload puts every task there. */
export function viewInScreen(kind: "Board" | "List", data: Snapshot) {
  // Nothing waits in the outbox, as on a window that has reached the server.
  return <WorkspaceScreen data={data} save={save} busy={false} offline={false} {...idleKeeping()} screens={SCREENS[kind]} />;
}
