// The client with the workspace screen and the task dialogs in place, for the
// editor journeys while the app's root still shows its placeholder screen.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { SessionRoot, createSnapshotCache } from "../../../apps/web/core/session";
import type { WorkspaceScreen as Screen } from "../../../apps/web/core/session/types";
import { WorkspaceScreen } from "../../../apps/web/workspace/shell";
import "../../../apps/web/workspace/editor/register";
import "../../../apps/web/styles/base.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <SessionRoot cache={createSnapshotCache()} workspace={WorkspaceScreen as unknown as Screen} />
  </StrictMode>,
);
