import "./shell.css";
import { DialogFrame } from "./DialogFrame";
import { Header } from "./Header";
import { Heading } from "./Heading";
import { viewComponents } from "./plugins";
import { ShellContext, useShell } from "./ShellContext";
import { Sidebar } from "./Sidebar";
import { Toast } from "./Toast";
import { Toolbar } from "./Toolbar";
import type { WorkspaceProps } from "./types";
import { useShellKeys } from "./useShellKeys";
import { useShellState } from "./useShellState";

/** The main screen. Its state starts afresh for every workspace; only the view survives. */
export function WorkspaceScreen(props: WorkspaceProps) {
  return <Shell key={props.data.space.id} {...props} />;
}

function Shell(props: WorkspaceProps) {
  const shell = useShellState(props);
  useShellKeys(shell);
  const classes = ["workspace", shell.sidebarCollapsed ? "sidebar-collapsed" : "", shell.navExpanded ? "nav-expanded" : ""];
  return (
    <ShellContext.Provider value={shell}>
      <div className={classes.filter(Boolean).join(" ")}>
        <Sidebar />
        {shell.navExpanded && <button type="button" className="nav-shade" aria-label="Close navigation" onClick={() => shell.setNavExpanded(false)} />}
        <main className="main">
          <Header />
          <Heading />
          <Toolbar />
          <ViewArea />
        </main>
        <Toast />
        <DialogFrame />
      </div>
    </ShellContext.Provider>
  );
}

function ViewArea() {
  const { view, visible } = useShell();
  const View = viewComponents[view];
  return (
    <section className="view-area" aria-label={`${view} view`}>
      {View && <View tasks={visible} />}
    </section>
  );
}
