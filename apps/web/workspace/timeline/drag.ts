import { draggedDates, type Grip, type TaskDates } from "../reschedule";
import { placement, type MonthWindow } from "./schedule";

/**
 * The days a pointer drag may move a grip: as far as asked, but never so far that
 * the bar leaves the shown month, where it would turn into a jump button under the pointer.
 */
export function daysInView(dates: TaskDates, grip: Grip, days: number, window: MonthWindow): number {
  let allowed = days;
  while (allowed !== 0 && placement(draggedDates(dates, grip, allowed), window).kind !== "bar") allowed -= Math.sign(allowed);
  return allowed;
}

export interface KeyMove {
  grip: Grip;
  days: number;
}

/** Alt+←/→ moves the task a day, Alt+Shift+←/→ its due date; any other key is no move. */
export function barKeyMove(event: { key: string; altKey: boolean; shiftKey: boolean; ctrlKey: boolean; metaKey: boolean }): KeyMove | null {
  if (!event.altKey || event.ctrlKey || event.metaKey) return null;
  const days = event.key === "ArrowLeft" ? -1 : event.key === "ArrowRight" ? 1 : 0;
  if (days === 0) return null;
  return { grip: event.shiftKey ? "end" : "move", days };
}
