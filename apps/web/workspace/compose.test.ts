import { describe, expect, it } from "vitest";
import { gitDialogs } from "../admin/git";
import { projectDialogs } from "../admin/projects";
import { securityDialogs } from "../admin/security";
import { settingsDialogs } from "../admin/settings";
import { teamDialogs } from "../admin/team";
import { workspaceDialogs } from "../admin/workspaces";
import { boardViews } from "./board";
import { calendarViews } from "./calendar";
import { composeScreens } from "./compose";
import { taskDialogs } from "./editor";
import { outboxDialogs } from "./outbox";
import { previewDialogs } from "./preview";
import { timelineViews } from "./timeline";

describe("the composed screens", () => {
  it("names every view and dialog its folders export, loaded or not", () => {
    const screens = composeScreens();
    const dialogs = { ...previewDialogs, ...taskDialogs, ...teamDialogs, ...workspaceDialogs, ...projectDialogs, ...settingsDialogs, ...gitDialogs, ...securityDialogs, ...outboxDialogs };
    expect(Object.keys(screens.dialogs).sort()).toEqual(Object.keys(dialogs).sort());
    expect(Object.keys(screens.views).sort()).toEqual(Object.keys({ ...boardViews, ...calendarViews, ...timelineViews }).sort());
  });
});
