// The client as the app composes it, on the List view, for the editor journeys:
// the Board would add an "Add task" button to every lane.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { SignIn } from "../../../apps/web/admin/signin/SignIn";
import { SessionRoot, createSnapshotCache } from "../../../apps/web/core/session";
import type { WorkspaceScreenProps } from "../../../apps/web/core/session/types";
import { composeScreens } from "../../../apps/web/workspace/compose";
import { WorkspaceScreen } from "../../../apps/web/workspace/shell";
import { setView } from "../../../apps/web/workspace/shell/viewStore";
import "../../../apps/web/styles/base.css";

const screens = composeScreens();
setView("List");

function Workspace(props: WorkspaceScreenProps) {
  return <WorkspaceScreen {...props} screens={screens} />;
}

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <SessionRoot cache={createSnapshotCache()} signIn={SignIn} workspace={Workspace} />
  </StrictMode>,
);
