import { SessionRoot, createSnapshotCache } from "./core/session";
import { subscribeLive } from "./core/session/live";

const snapshotCache = createSnapshotCache();

export function App() {
  return <SessionRoot cache={snapshotCache} subscribe={subscribeLive} />;
}
