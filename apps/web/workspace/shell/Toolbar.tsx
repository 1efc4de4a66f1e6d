import { ArrowUpDown, Calendar, ChartGantt, Columns3, List, SlidersHorizontal, Trash2, type LucideIcon } from "lucide-react";
import { useEffect, useRef } from "react";
import { filtersActive } from "../tasks/visibleTasks";
import { providerName } from "../../core/records";
import { GitHubIcon, ProviderIcon } from "./brand";
import { FilterPopover, SortPopover } from "./Popovers";
import { useArrangement, useScope, useShellActions, useWorkspace } from "./context";
import { useView } from "./viewStore";
import { VIEWS, type View } from "../../core/records";
import "./Toolbar.css";

const VIEW_ICONS: Record<View, LucideIcon> = { Board: Columns3, List, Calendar, Gantt: ChartGantt };

export function Toolbar() {
  const view = useView();
  const { isOwner } = useWorkspace();
  const query = useScope();
  const { scopeProject: project, sort } = query;
  const { popover } = useArrangement();
  const { setView, togglePopover, closePopover, openDialog } = useShellActions();
  const tools = useRef<HTMLDivElement>(null);
  const filtered = filtersActive(query);

  // Any click outside the tools group closes an open popover.
  useEffect(() => {
    if (!popover) return;
    const onClick = (event: MouseEvent) => {
      if (!tools.current?.contains(event.target as Node)) closePopover();
    };
    document.addEventListener("click", onClick);
    return () => document.removeEventListener("click", onClick);
  }, [popover, closePopover]);

  return (
    <div className="toolbar">
      <div className="view-tabs" role="group" aria-label="Views">
        {VIEWS.map((name) => {
          const Icon = VIEW_ICONS[name];
          return (
            <button key={name} type="button" className="view-tab" aria-pressed={view === name} onClick={() => setView(name)}>
              <Icon size={16} aria-hidden="true" />
              <span>{name}</span>
            </button>
          );
        })}
      </div>
      <div className="tools" ref={tools}>
        {isOwner && project && (
          <button type="button" className="tool danger" aria-label="Delete project" title="Delete project" onClick={() => openDialog("Delete project")}>
            <Trash2 size={16} aria-hidden="true" />
          </button>
        )}
        {isOwner && project && !project.provider && (
          <button type="button" className="tool" aria-label="Link GitHub" onClick={() => openDialog("Link GitHub")}>
            <GitHubIcon />
            <span className="tool-text">Link GitHub</span>
          </button>
        )}
        {project?.provider && (
          <button type="button" className="tool" aria-label="Repository" onClick={() => openDialog("Repository")}>
            <ProviderIcon provider={project.provider} />
            <span className="tool-text">{providerName(project.provider)}</span>
            {project.sync !== "synced" && <strong className="sync-mark">!</strong>}
          </button>
        )}
        <div className="tool-anchor">
          <button
            type="button"
            className={filtered ? "tool highlighted" : "tool"}
            aria-label="Filter"
            aria-expanded={popover === "filter"}
            onClick={() => togglePopover("filter")}
          >
            <SlidersHorizontal size={16} aria-hidden="true" />
            <span className="tool-text">Filter</span>
            {filtered && <span className="filter-dot" aria-hidden="true" />}
          </button>
          {popover === "filter" && <FilterPopover />}
        </div>
        <div className="tool-anchor">
          <button
            type="button"
            className={sort !== "Default" ? "tool highlighted" : "tool"}
            aria-label="Sort"
            aria-expanded={popover === "sort"}
            onClick={() => togglePopover("sort")}
          >
            <ArrowUpDown size={16} aria-hidden="true" />
            <span className="tool-text">Sort</span>
          </button>
          {popover === "sort" && <SortPopover />}
        </div>
      </div>
    </div>
  );
}
