import { Suspense, useCallback, useLayoutEffect, useMemo, useRef } from "react";
import { ErrorBoundary } from "../../core/boundary";
// The frame and the shared buttons first: the parts' own styles refine them.
import "./WorkspaceScreen.css";
import "./controls.css";
import {
  ActionsContext,
  ArrangementContext,
  DialogContext,
  DraftContext,
  ScopeContext,
  ToastContext,
  WorkspaceContext,
  useArrangement,
  useScope,
  useShellActions,
} from "./context";
import { DialogFrame } from "./DialogFrame";
import { Header } from "./Header";
import { Heading } from "./Heading";
import { ScreensContext, useScreens, type Screens } from "./screens";
import { Sidebar } from "./Sidebar";
import { Toast } from "./Toast";
import { Toolbar } from "./Toolbar";
import type { WorkspaceProps } from "./types";
import { useShellKeys } from "./useShellKeys";
import { useShellState } from "./useShellState";
import { useFreshTask } from "./useFreshTask";
import { useView } from "./viewStore";

export interface WorkspaceScreenProps extends WorkspaceProps {
  /** The views and dialogs to show, as the composition root built them. */
  screens: Screens;
}

/** The main screen. Its state starts afresh for every workspace; only the view survives. */
export function WorkspaceScreen({ screens, ...props }: WorkspaceScreenProps) {
  return (
    <ScreensContext.Provider value={screens}>
      <Shell key={props.data.space.id} {...props} />
    </ScreensContext.Provider>
  );
}

function Shell(props: WorkspaceProps) {
  const { workspace, query, dialog, draft, toasts, arrangement, actions } = useShellState(props);
  useShellKeys({ dialog: dialog.dialog, taskSaving: draft.taskSaving, isViewer: workspace.isViewer, actions });
  const classes = ["workspace", arrangement.sidebarCollapsed ? "sidebar-collapsed" : "", arrangement.navExpanded ? "nav-expanded" : ""];
  return (
    <ActionsContext.Provider value={actions}>
      <WorkspaceContext.Provider value={workspace}>
        <ScopeContext.Provider value={query}>
          <ArrangementContext.Provider value={arrangement}>
            <DialogContext.Provider value={dialog}>
              <DraftContext.Provider value={draft}>
                <ToastContext.Provider value={toasts}>
                  <div className={classes.filter(Boolean).join(" ")}>
                    <Sidebar />
                    {arrangement.navExpanded && (
                      <button type="button" className="nav-shade" aria-label="Close navigation" onClick={() => actions.setNavExpanded(false)} />
                    )}
                    <main className="main">
                      <Header />
                      <Heading />
                      <Toolbar />
                      <ViewArea />
                    </main>
                    <Toast />
                    <DialogFrame />
                    <Companions />
                  </div>
                </ToastContext.Provider>
              </DraftContext.Provider>
            </DialogContext.Provider>
          </ArrangementContext.Provider>
        </ScopeContext.Provider>
      </WorkspaceContext.Provider>
    </ActionsContext.Provider>
  );
}

function Companions() {
  const companions = useScreens().companions ?? [];
  return companions.map((Companion, index) => <Companion key={index} />);
}

function ViewArea() {
  const view = useView();
  const { visible, scope } = useScope();
  const { freshTask } = useArrangement();
  const { setFreshTask } = useShellActions();
  const View = useScreens().views[view];
  const area = useRef<HTMLElement>(null);
  const settled = useCallback(() => setFreshTask(null), [setFreshTask]);
  useFreshTask(area, freshTask, settled);
  // Another scope starts at its first lane and row, not where the last one was left.
  // The first scope starts there anyway; writing the position would force a layout.
  const shownScope = useRef(scope);
  useLayoutEffect(() => {
    const element = area.current;
    if (!element || shownScope.current === scope) return;
    shownScope.current = scope;
    element.scrollTop = element.scrollLeft = 0;
  }, [scope]);
  // The same element while the view, its scope and its tasks stay: the arrangement read
  // here (a popover, the sidebar) changes nothing the view shows.
  const content = useMemo(() => View && <View key={String(scope)} tasks={visible} />, [View, scope, visible]);
  return (
    <section ref={area} className="view-area" aria-label={`${view} view`}>
      <ErrorBoundary key={`${view} ${scope}`} part={`the ${view} view`}>
        <Suspense fallback={null}>{content}</Suspense>
      </ErrorBoundary>
    </section>
  );
}
