// The client with the workspace screen, the preview and the task dialogs only, for
// the editor journeys.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { SessionRoot, createSnapshotCache } from "../../../apps/web/core/session";
import type { WorkspaceScreenProps } from "../../../apps/web/core/session/types";
import { taskDialogs } from "../../../apps/web/workspace/editor";
import { previewDialogs } from "../../../apps/web/workspace/preview";
import { WorkspaceScreen } from "../../../apps/web/workspace/shell";
import "../../../apps/web/styles/base.css";

const screens = { views: {}, dialogs: { ...previewDialogs, ...taskDialogs } };

function Workspace(props: WorkspaceScreenProps) {
  return <WorkspaceScreen {...props} screens={screens} />;
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <SessionRoot cache={createSnapshotCache()} workspace={Workspace} />
  </StrictMode>,
);
