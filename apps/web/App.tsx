import { use } from "react";
import { ErrorBoundary, PART_FAILED_TEXT, type Recovery } from "./core/boundary";
import { HoldingScreen, SessionRoot, createSnapshotCache, type WorkspaceScreen, type WorkspaceScreenProps } from "./core/session";
import { subscribeLive } from "./core/session/live";
import { SignIn } from "./admin/signin/SignIn";

const snapshotCache = createSnapshotCache();

// The workspace screen is a chunk of its own, so a signed-out start paints the sign-in
// card without it. It is asked for here, as the entry runs, and so is there long before
// a signed-in start's first snapshot; until it is, the holding screen stays.
let loaded: { Screen: WorkspaceScreen } | null = null;
const workspaceScreen = import("./workspace/ComposedWorkspace").then(
  (m) => void (loaded = { Screen: m.ComposedWorkspace }),
  () => void (loaded = { Screen: Unavailable }),
);

function Workspace(props: WorkspaceScreenProps) {
  // Once the chunk is there the screen renders at once, without a round of waiting.
  if (!loaded) use(workspaceScreen);
  return (
    loaded && (
      <ErrorBoundary part="the workspace screen" fallback={ScreenFailed}>
        <loaded.Screen {...props} />
      </ErrorBoundary>
    )
  );
}

// Reload draws the workspace screen afresh; the session and its snapshot stay.
function ScreenFailed({ label, recover }: Recovery) {
  return <HoldingScreen message={PART_FAILED_TEXT} onRetry={recover} retryLabel={label} />;
}

// A page served from the network can miss its chunk (a lost connection, a newer
// release); loading the page again asks for it afresh, and the session stays.
function Unavailable() {
  return <HoldingScreen message="Unable to load the workspace." onRetry={() => window.location.reload()} />;
}

export function App() {
  return <SessionRoot cache={snapshotCache} signIn={SignIn} workspace={Workspace} subscribe={subscribeLive} />;
}
