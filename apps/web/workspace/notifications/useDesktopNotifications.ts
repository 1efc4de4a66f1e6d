import { useEffect, useRef } from "react";
import type { Snapshot } from "../../core/records";
import { browserDesktop, type Desktop } from "./desktop";
import { noticesBetween } from "./notices";

/** When this window started, in ms since the epoch: nothing from before it is news. */
const WINDOW_START = typeof performance === "undefined" ? Date.now() : performance.timeOrigin;

export interface NotificationOptions {
  data: Snapshot;
  /** The "Desktop notifications" switch. */
  enabled: boolean;
  /** Opens the task's preview, after a click on its notification. */
  openPreview(taskId: number): void;
  desktop?: Desktop;
  since?: number;
}

/**
 * Tells the person on the desktop what concerns them while the window is not
 * focused, from each snapshot to the next. Every snapshot moves the baseline on,
 * also while the switch is off or the window focused, so nothing seen then is
 * told later.
 */
export function useDesktopNotifications({ data, enabled, openPreview, desktop = browserDesktop, since = WINDOW_START }: NotificationOptions): void {
  const previous = useRef<Snapshot | null>(null);
  const latestOpen = useRef(openPreview);
  useEffect(() => {
    latestOpen.current = openPreview;
  });

  // WebKitGTK reads the host's grant as "granted" at once; WebView2 hears of it on this request.
  useEffect(() => {
    if (enabled && desktop.permission() === "default") void desktop.request().catch(() => undefined);
  }, [enabled, desktop]);

  useEffect(() => {
    const before = previous.current;
    previous.current = data;
    if (!enabled || desktop.permission() !== "granted" || desktop.focused()) return;
    for (const notice of noticesBetween(before, data, since)) {
      desktop.show(notice, () => {
        desktop.focusWindow();
        latestOpen.current(notice.taskId);
      });
    }
  }, [data, enabled, desktop, since]);
}
