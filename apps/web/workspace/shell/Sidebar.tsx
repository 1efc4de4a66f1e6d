import { ChevronsUpDown, Ellipsis, GitBranch, Inbox, LayoutGrid, Plus, Settings, SquareCheck, Star, Users } from "lucide-react";
import { ALL_TASKS, MY_TASKS } from "../tasks/scope";
import { BrandMark } from "../../core/session";
import { AvatarChip, initials } from "../../shared/avatars";
import { roleLabel } from "../tasks/roles";
import { useArrangement, useScope, useShellActions, useWorkspace } from "./context";
import { orderProjects } from "./stars";
import "./Sidebar.css";

export function Sidebar() {
  const { data, canCreateProject } = useWorkspace();
  const { scope } = useScope();
  const { stars } = useArrangement();
  const { chooseScope, openDialog } = useShellActions();
  const starred = new Set(stars);
  const navButton = (active: boolean) => (active ? "nav-item active" : "nav-item");

  return (
    <nav className="sidebar" aria-label="Workspace navigation">
      <BrandMark />
      <button type="button" className="workspace-button" onClick={() => openDialog("Workspaces")}>
        <span className="workspace-mark" aria-hidden="true">
          {initials(data.space.name)}
        </span>
        <span className="workspace-name">{data.space.name}</span>
        <ChevronsUpDown size={16} aria-hidden="true" />
      </button>

      <div className="nav-group">
        <button type="button" className={navButton(scope === MY_TASKS)} aria-current={scope === MY_TASKS ? "page" : undefined} onClick={() => chooseScope(MY_TASKS)}>
          <SquareCheck size={17} aria-hidden="true" />
          <span>My tasks</span>
        </button>
        <button type="button" className={navButton(scope === ALL_TASKS)} aria-current={scope === ALL_TASKS ? "page" : undefined} onClick={() => chooseScope(ALL_TASKS)}>
          <LayoutGrid size={17} aria-hidden="true" />
          <span>All tasks</span>
        </button>
        <button type="button" className="nav-item" onClick={() => openDialog("Activity")}>
          <Inbox size={17} aria-hidden="true" />
          <span>Inbox</span>
          {data.feed.length > 0 && <span className="count-badge">{data.feed.length}</span>}
        </button>
        <button type="button" className="nav-item" onClick={() => openDialog("Team")}>
          <Users size={17} aria-hidden="true" />
          <span>Team</span>
        </button>
      </div>

      <div className="nav-title">
        <span>Projects</span>
        {canCreateProject && (
          <button type="button" className="icon-button small" aria-label="New project" title="New project" onClick={() => openDialog("New project")}>
            <Plus size={15} aria-hidden="true" />
          </button>
        )}
      </div>
      <ul className="project-list" aria-label="Projects">
        {orderProjects(data.projects, stars).map((project) => (
          <li key={project.id}>
            <button
              type="button"
              className={navButton(scope === project.id)}
              aria-current={scope === project.id ? "page" : undefined}
              onClick={() => chooseScope(project.id)}
            >
              <span className="project-square" style={{ background: project.color }} aria-hidden="true" />
              <span className="project-name">{project.name}</span>
              {starred.has(project.id) && <Star className="project-star" size={13} aria-label="Starred" />}
            </button>
          </li>
        ))}
        {canCreateProject && (
          <li>
            <button type="button" className="nav-item muted" onClick={() => openDialog("New project")}>
              <Plus size={16} aria-hidden="true" />
              <span>New project</span>
            </button>
          </li>
        )}
      </ul>

      <div className="nav-group nav-bottom">
        <button type="button" className="nav-item" onClick={() => openDialog("Integrations")}>
          <GitBranch size={17} aria-hidden="true" />
          <span>Integrations</span>
        </button>
        <button type="button" className="nav-item" onClick={() => openDialog("Settings")}>
          <Settings size={17} aria-hidden="true" />
          <span>Settings</span>
        </button>
      </div>
      <button type="button" className="profile-button" aria-label={`Profile: ${data.me.name}`} onClick={() => openDialog("Settings")}>
        <AvatarChip person={data.me} size="nav" />
        <span className="profile-text">
          <span className="profile-name">{data.me.name}</span>
          <span className="profile-role">{roleLabel(data.space.role)}</span>
        </span>
        <Ellipsis size={17} aria-hidden="true" />
      </button>
    </nav>
  );
}
