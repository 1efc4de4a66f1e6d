import type { ComponentType } from "react";
import { useNotifyPreference } from "../../shared/notificationPreference";
import { useDialog, useShellActions, useWorkspace } from "../shell";
import { browserDesktop, type Desktop } from "./desktop";
import { useDesktopNotifications } from "./useDesktopNotifications";

/** The dialogs a notification's click may replace with the task's preview: nothing unsaved lives in them. */
const REPLACEABLE = new Set(["", "Preview", "Activity"]);

/** The workspace screen's desktop notifications, as a companion that draws nothing. */
export function desktopNotifications(desktop: Desktop = browserDesktop): ComponentType {
  return function DesktopNotifications() {
    const { data } = useWorkspace();
    const { dialog } = useDialog();
    const { openTask } = useShellActions();
    const enabled = useNotifyPreference();
    useDesktopNotifications({
      data,
      enabled,
      desktop,
      openPreview: (taskId) => {
        const task = data.tasks.find((t) => t.id === taskId);
        // An open editor keeps its unsaved edits: the click then only brings the window forward.
        if (task && REPLACEABLE.has(dialog)) openTask(task, 0);
      },
    });
    return null;
  };
}
