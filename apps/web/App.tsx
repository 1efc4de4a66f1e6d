import { SessionRoot, createSnapshotCache } from "./core/session";
import { WorkspaceScreen } from "./workspace/shell";

const snapshotCache = createSnapshotCache();

export function App() {
  return <SessionRoot cache={snapshotCache} workspace={WorkspaceScreen} />;
}
