import type { DesktopNotice } from "./notices";

/** What the notifications need of the platform; tests hand in a fake. */
export interface Desktop {
  /** The platform's permission: "granted", "denied" or "default" (not asked yet); "unsupported" without the API. */
  permission(): string;
  /** Asks for the permission once; the host answers for the app's page without a prompt. */
  request(): Promise<string>;
  /** The window has the focus: the person sees the change in the window itself. */
  focused(): boolean;
  show(notice: DesktopNotice, onClick: () => void): void;
  /** Brings the window forward, where the platform lets a page do it. */
  focusWindow(): void;
}

export const browserDesktop: Desktop = {
  permission: () => (typeof Notification === "undefined" ? "unsupported" : Notification.permission),
  request: () => (typeof Notification === "undefined" ? Promise.resolve("unsupported") : Notification.requestPermission()),
  focused: () => document.hasFocus(),
  show: (notice, onClick) => {
    const notification = new Notification(notice.title, { body: notice.body, tag: notice.tag });
    notification.onclick = () => {
      onClick();
      notification.close();
    };
  },
  focusWindow: () => window.focus(),
};
