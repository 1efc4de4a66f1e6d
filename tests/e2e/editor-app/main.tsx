// The client with the workspace screen and the task dialogs in place, for the
// editor journeys while the app's root still shows its placeholder screen.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { SessionRoot, createSnapshotCache } from "../../../apps/web/core/session";
import type { WorkspaceScreen as Screen } from "../../../apps/web/core/session/types";
import { WorkspaceScreen, useShell, viewComponents, type ViewProps } from "../../../apps/web/workspace/shell";
import "../../../apps/web/workspace/editor/register";
import "../../../apps/web/styles/base.css";

// A bare list of the visible tasks stands in for the Board, whose many "Add task"
// buttons are not what these journeys are about.
function TaskButtons({ tasks }: ViewProps) {
  const { openTask } = useShell();
  return (
    <ul aria-label="Tasks">
      {tasks.map((task) => (
        <li key={task.id}>
          <button type="button" onClick={(event) => openTask(task, event.detail)}>
            {task.title}
          </button>
        </li>
      ))}
    </ul>
  );
}
viewComponents.Board = TaskButtons;

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <SessionRoot cache={createSnapshotCache()} workspace={WorkspaceScreen as unknown as Screen} />
  </StrictMode>,
);
