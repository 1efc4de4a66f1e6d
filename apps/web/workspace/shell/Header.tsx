import { ChevronRight, CloudUpload, Menu, PanelLeft, Search } from "lucide-react";
import { isStopped } from "../../core/outbox";
import { waitingLabel } from "../tasks/waiting";
import { ALL_TASKS } from "../tasks/scope";
import { AvatarChip } from "../../shared/avatars";
import { commandShortcut, currentPlatform } from "../../shared/shortcuts";
import { useArrangement, useScope, useShellActions, useWorkspace } from "./context";
import "./Header.css";

export function Header() {
  const { data, offline, outbox } = useWorkspace();
  const stopped = outbox.entries.some(isStopped);
  const { scopeProject, scopeTitle, search } = useScope();
  const { sidebarCollapsed } = useArrangement();
  const { chooseScope, setSearch, searchRef, openDialog, toggleSidebar, setNavExpanded } = useShellActions();

  return (
    <header className="header">
      <button type="button" className="icon-button menu-button" aria-label="Menu" title="Menu" onClick={() => setNavExpanded(true)}>
        <Menu size={19} aria-hidden="true" />
      </button>
      <button
        type="button"
        className="icon-button sidebar-toggle"
        aria-label="Toggle sidebar"
        aria-pressed={sidebarCollapsed}
        title="Toggle sidebar"
        onClick={toggleSidebar}
      >
        <PanelLeft size={19} aria-hidden="true" />
      </button>
      <nav className="breadcrumb" aria-label="Breadcrumb">
        <button type="button" className="crumb" onClick={() => chooseScope(ALL_TASKS)}>
          {scopeProject ? "Projects" : data.space.name}
        </button>
        <ChevronRight size={15} aria-hidden="true" />
        <span className="crumb-current" aria-current="page">
          {scopeTitle}
        </span>
      </nav>
      <div className="header-end">
        {offline && <span className="offline">Offline</span>}
        {outbox.entries.length > 0 && (
          <button type="button" className={stopped ? "waiting-button stopped" : "waiting-button"} onClick={() => openDialog("Waiting changes")}>
            <CloudUpload size={15} aria-hidden="true" />
            {waitingLabel(outbox.entries.length)}
          </button>
        )}
        <label className="search-field">
          <Search size={16} aria-hidden="true" />
          <input
            ref={searchRef}
            type="search"
            placeholder="Search tasks"
            aria-label="Search tasks"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
          {search === "" && (
            <kbd className="search-hint" aria-hidden="true">
              {commandShortcut("K", currentPlatform())}
            </kbd>
          )}
        </label>
        <button type="button" className="account-button" aria-label="My account" title="My account" onClick={() => openDialog("Settings")}>
          <AvatarChip person={data.me} size="nav" />
        </button>
      </div>
    </header>
  );
}
