import { QueryClientProvider, type QueryClient } from "@tanstack/react-query";
import { useEffect } from "react";
import { SignIn } from "../../admin/signin/SignIn";
import { browserEnvironment, installEnvironment, type SessionEnvironment } from "./environment";
import { HoldingScreen } from "./HoldingScreen";
import type { Subscribe, WorkspaceScreen } from "./types";
import { useSession } from "./useSession";
import { WorkspacePlaceholder } from "./WorkspacePlaceholder";
import "./session.css";

interface Props {
  cache: QueryClient;
  /** The workspace screen; a plain placeholder until the real one is handed in. */
  workspace?: WorkspaceScreen;
  /** The live channel; without it the snapshot stays current by polling alone. */
  subscribe?: Subscribe;
  environment?: SessionEnvironment;
}

/** The client's root: chooses between sign-in, the holding screen and the workspace. */
export function SessionRoot({ cache, workspace, subscribe, environment }: Props) {
  useEffect(() => installEnvironment(environment ?? browserEnvironment()), [environment]);
  return (
    <QueryClientProvider client={cache}>
      <Controller workspace={workspace ?? WorkspacePlaceholder} subscribe={subscribe} />
    </QueryClientProvider>
  );
}

function Controller({ workspace: Workspace, subscribe }: { workspace: WorkspaceScreen; subscribe: Subscribe | undefined }) {
  const { screen, data, save, busy, resetSession } = useSession(subscribe);
  if (screen.kind === "sign-in") return <SignIn ready={resetSession} />;
  if (screen.kind === "holding" || data === undefined) {
    return <HoldingScreen message={screen.kind === "holding" ? screen.message : null} onRetry={resetSession} />;
  }
  // Keyed by workspace so every screen-local setting starts afresh in another one.
  return (
    <Workspace key={data.space.id} data={data} save={save} busy={busy} offline={screen.offline} />
  );
}
