import { useState } from "react";

export type Popover = "" | "filter" | "sort";

/** The screen's own arrangement: the open popover, the sidebar, the narrow navigation, the shown month. */
export interface Layout {
  popover: Popover;
  togglePopover(which: Exclude<Popover, "">): void;
  closePopover(): void;
  shownMonth: Date;
  setShownMonth(date: Date): void;
  sidebarCollapsed: boolean;
  toggleSidebar(): void;
  navExpanded: boolean;
  setNavExpanded(expanded: boolean): void;
}

export function useLayout(): Layout {
  const [popover, setPopover] = useState<Popover>("");
  const [shownMonth, setShownMonth] = useState(() => new Date());
  const [sidebarCollapsed, setSidebarCollapsed] = useState(false);
  const [navExpanded, setNavExpanded] = useState(false);
  return {
    popover,
    togglePopover: (which) => setPopover((open) => (open === which ? "" : which)),
    closePopover: () => setPopover(""),
    shownMonth,
    setShownMonth,
    sidebarCollapsed,
    toggleSidebar: () => setSidebarCollapsed((collapsed) => !collapsed),
    navExpanded,
    setNavExpanded,
  };
}
