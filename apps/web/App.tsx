import { SessionRoot, createSnapshotCache, type WorkspaceScreenProps } from "./core/session";
import { subscribeLive } from "./core/session/live";
import { composeScreens } from "./workspace/compose";
import { WorkspaceScreen } from "./workspace/shell";

const snapshotCache = createSnapshotCache();
const screens = composeScreens();

function Workspace(props: WorkspaceScreenProps) {
  return <WorkspaceScreen {...props} screens={screens} />;
}

export function App() {
  return <SessionRoot cache={snapshotCache} workspace={Workspace} subscribe={subscribeLive} />;
}
