export { browserDesktop, type Desktop } from "./desktop";
export { MAX_NOTICES, firstLine, noticesBetween, type DesktopNotice } from "./notices";
export { useDesktopNotifications, type NotificationOptions } from "./useDesktopNotifications";
