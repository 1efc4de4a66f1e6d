import { SessionRoot, createSnapshotCache } from "./core/session";

const snapshotCache = createSnapshotCache();

export function App() {
  return <SessionRoot cache={snapshotCache} />;
}
