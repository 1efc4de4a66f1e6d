// The client with the workspace screen, the preview and the task dialogs only, for
// the editor journeys.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { SessionRoot, createSnapshotCache } from "../../../apps/web/core/session";
import type { WorkspaceScreenProps } from "../../../apps/web/core/session/types";
import { taskDialogs } from "../../../apps/web/workspace/editor";
import { previewDialogs } from "../../../apps/web/workspace/preview";
import { WorkspaceScreen, useShell, type ViewProps } from "../../../apps/web/workspace/shell";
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

const screens = { views: { Board: TaskButtons }, dialogs: { ...previewDialogs, ...taskDialogs } };

function Workspace(props: WorkspaceScreenProps) {
  return <WorkspaceScreen {...props} screens={screens} />;
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <SessionRoot cache={createSnapshotCache()} workspace={Workspace} />
  </StrictMode>,
);
