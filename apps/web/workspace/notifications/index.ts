export { browserDesktop, type Desktop } from "./desktop";
export { desktopNotifications } from "./DesktopNotifications";
export { MAX_NOTICES, firstLine, noticesBetween, type DesktopNotice } from "./notices";
export { useDesktopNotifications, type NotificationOptions } from "./useDesktopNotifications";
