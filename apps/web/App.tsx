import { SessionRoot, createSnapshotCache } from "./core/session";
import { subscribeLive } from "./core/session/live";
import { WorkspaceScreen } from "./workspace/shell";

const snapshotCache = createSnapshotCache();

export function App() {
  return <SessionRoot cache={snapshotCache} workspace={WorkspaceScreen} subscribe={subscribeLive} />;
}
