import { lazy, type ComponentType } from "react";
import { boardViews } from "./board";
import { desktopNotifications } from "./notifications";
import type { Screens } from "./shell";

/**
 * The screens of one folder, whose code (and the editor or sanitizer it pulls
 * in) loads the first time one of them opens, not at start-up.
 */
export function lazyScreens<K extends string, P extends object>(
  names: readonly K[],
  load: () => Promise<Partial<Record<K, ComponentType<P>>>>,
): Partial<Record<K, ComponentType<P>>> {
  let table: Promise<Partial<Record<K, ComponentType<P>>>> | null = null;
  const loaded = () => (table ??= load());
  const entries = names.map((name) => [
    name,
    lazy(async () => {
      const component = (await loaded())[name];
      if (!component) throw new Error(`"${name}" is missing from its folder.`);
      return { default: component };
    }),
  ]);
  return Object.fromEntries(entries) as Partial<Record<K, ComponentType<P>>>;
}

/**
 * Every view and dialog of the workspace screen, by name: the one place where
 * they are plugged in. To add one, export its folder's table (as `boardViews`
 * or `teamDialogs` are) and spread it in here; the shell itself never imports a
 * feature. Tests and benchmarks build the table they need the same way.
 */
export function composeScreens(): Screens {
  return {
    // The board and the list are what a workspace opens on; the rest load when chosen.
    views: {
      ...boardViews,
      ...lazyScreens(["Calendar"], () => import("./calendar").then((m) => m.calendarViews)),
      ...lazyScreens(["Gantt"], () => import("./timeline").then((m) => m.timelineViews)),
    },
    dialogs: {
      ...lazyScreens(["Preview", "Activity"], () => import("./preview").then((m) => m.previewDialogs)),
      ...lazyScreens(["Task", "Delete task"], () => import("./editor").then((m) => m.taskDialogs)),
      ...lazyScreens(["Team", "Remove member"], () => import("../admin/team").then((m) => m.teamDialogs)),
      ...lazyScreens(["Workspaces", "Delete workspace", "Leave workspace"], () => import("../admin/workspaces").then((m) => m.workspaceDialogs)),
      ...lazyScreens(["New project", "Delete project"], () => import("../admin/projects").then((m) => m.projectDialogs)),
      ...lazyScreens(["Settings"], () => import("../admin/settings").then((m) => m.settingsDialogs)),
      ...lazyScreens(["Integrations", "Link GitHub", "Repository"], () => import("../admin/git").then((m) => m.gitDialogs)),
      ...lazyScreens(["Security"], () => import("../admin/security").then((m) => m.securityDialogs)),
      ...lazyScreens(["Waiting changes"], () => import("./outbox").then((m) => m.outboxDialogs)),
    },
    companions: [desktopNotifications()],
  };
}
