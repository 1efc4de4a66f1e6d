import { gitDialogs } from "../admin/git";
import { projectDialogs } from "../admin/projects";
import { securityDialogs } from "../admin/security";
import { settingsDialogs } from "../admin/settings";
import { teamDialogs } from "../admin/team";
import { workspaceDialogs } from "../admin/workspaces";
import { boardViews } from "./board";
import { calendarViews } from "./calendar";
import { taskDialogs } from "./editor";
import { previewDialogs } from "./preview";
import type { Screens } from "./shell";
import { timelineViews } from "./timeline";

/**
 * Every view and dialog of the workspace screen, by name: the one place where
 * they are plugged in. To add one, export its folder's table (as `boardViews`
 * or `teamDialogs` are) and spread it in here; the shell itself never imports a
 * feature. Tests and benchmarks build the table they need the same way.
 */
export function composeScreens(): Screens {
  return {
    views: { ...boardViews, ...calendarViews, ...timelineViews },
    dialogs: {
      ...previewDialogs,
      ...taskDialogs,
      ...teamDialogs,
      ...workspaceDialogs,
      ...projectDialogs,
      ...settingsDialogs,
      ...gitDialogs,
      ...securityDialogs,
    },
  };
}
