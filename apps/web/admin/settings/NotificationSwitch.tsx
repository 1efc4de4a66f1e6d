import { Bell } from "lucide-react";
import { useId } from "react";
import { useNotifyPreference, writeNotify } from "../../shared/notificationPreference";

/** The "Desktop notifications" switch, kept in this computer's local storage. */
export function NotificationSwitch() {
  const on = useNotifyPreference();
  const name = useId();
  const hint = useId();
  return (
    <label className="settings-row settings-switch">
      <Bell size={18} aria-hidden="true" />
      <span className="settings-switch-text">
        <span id={name}>Desktop notifications</span>
        <small id={hint}>Tasks assigned to you and comments on them, while Orbilo is in the background</small>
      </span>
      <input type="checkbox" role="switch" checked={on} aria-labelledby={name} aria-describedby={hint} onChange={(event) => writeNotify(event.target.checked)} />
    </label>
  );
}
