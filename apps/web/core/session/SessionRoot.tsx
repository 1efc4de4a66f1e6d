import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { useDeferredValue, useEffect, useMemo } from "react";
import { browserEnvironment, installEnvironment, type SessionEnvironment } from "./environment";
import { HoldingScreen } from "./HoldingScreen";
import type { Snapshot } from "../records";
import { pageKeeper, type Keeper } from "./keeper";
import { createReach, type Reach } from "./reach";
import type { SignInScreen, Subscribe, WorkspaceScreen } from "./types";
import { useDrafts } from "./useDrafts";
import { useSession } from "./useSession";
import { WorkspacePlaceholder } from "./WorkspacePlaceholder";
import "./session.css";

interface Props {
  cache: QueryClient;
  /** The sign-in screen, handed in by the app: the session knows no screen above it. */
  signIn: SignInScreen;
  /** The workspace screen; a plain placeholder until the real one is handed in. */
  workspace?: WorkspaceScreen;
  /** The live channel; without it the snapshot stays current by polling alone. */
  subscribe?: Subscribe;
  environment?: SessionEnvironment;
  /** Where the person's work is kept until the server has it; the page's own store by default. */
  keeper?: Keeper;
}

/** The client's root: chooses between sign-in, the holding screen and the workspace. */
export function SessionRoot({ cache, signIn, workspace, subscribe, environment, keeper }: Props) {
  useEffect(() => installEnvironment(environment ?? browserEnvironment()), [environment]);
  const kept = useMemo(() => keeper ?? pageKeeper(), [keeper]);
  const reach = useMemo(() => createReach(), []);
  return (
    <QueryClientProvider client={cache}>
      <Controller signIn={signIn} workspace={workspace ?? WorkspacePlaceholder} subscribe={subscribe} keeper={kept} reach={reach} />
    </QueryClientProvider>
  );
}

interface ControllerProps {
  signIn: SignInScreen;
  workspace: WorkspaceScreen;
  subscribe: Subscribe | undefined;
  keeper: Keeper;
  reach: Reach;
}

function Controller({ signIn: SignIn, workspace: Workspace, subscribe, keeper, reach }: ControllerProps) {
  const { screen, data, save, busy, offline, outbox, resetSession, forgetAccount } = useSession(subscribe, keeper, reach);
  const shown = useOpenedSnapshot(data);
  const drafts = useDrafts(keeper, shown);
  // Keyed by workspace so every screen-local setting starts afresh in another one.
  const workspace = useMemo(
    () =>
      shown && (
        <Workspace
          key={shown.space.id}
          data={shown}
          save={save}
          busy={busy}
          offline={offline}
          outbox={outbox}
          drafts={drafts}
          forgetAccount={forgetAccount}
        />
      ),
    [Workspace, shown, save, busy, offline, outbox, drafts, forgetAccount],
  );
  if (screen.kind === "sign-in") return <SignIn ready={resetSession} />;
  if (screen.kind === "holding" || workspace === undefined) {
    return <HoldingScreen message={screen.kind === "holding" ? screen.message : null} onRetry={resetSession} />;
  }
  return workspace;
}

/**
 * The snapshot to show. A workspace that has just arrived is drawn in the background,
 * in slices, while the screen before it stays (the holding screen, or the workspace
 * being left), so a large board never blocks the window in one long task. Later
 * snapshots of the same workspace are shown at once.
 */
function useOpenedSnapshot(data: Snapshot | undefined): Snapshot | undefined {
  const opened = useDeferredValue(data);
  return opened?.space.id === data?.space.id ? data : opened;
}
