import { ArrowLeft, ArrowRight } from "lucide-react";
import type { CSSProperties, KeyboardEvent, PointerEvent } from "react";
import { dayAtNoon, statusTone } from "../../core/records";
import type { Task } from "../shell";
import { dateText, placement, tooltip, type MonthWindow } from "./schedule";

export interface RowProps {
  /** The task as it stands: with the dates of a drag or of a save on its way. */
  task: Task;
  taskKey: string;
  window: MonthWindow;
  setShownMonth(date: Date): void;
  openTask(task: Task, clickCount: number): void;
  /** Given while the user may reschedule this task. */
  reschedule?: {
    begin(event: PointerEvent, task: Task): void;
    key(event: KeyboardEvent, task: Task): void;
  };
  /** The bar is held by the pointer. */
  dragging: boolean;
  /** The bar's new dates are being saved. */
  saving: boolean;
}

// Only the rows in view are drawn, so a refreshed snapshot re-renders a few dozen at most.
export function TimelineRow({ task, taskKey, window, setShownMonth, openTask, reschedule, dragging, saving }: RowProps) {
  const place = placement(task, window);
  const text = dateText(task);
  const tip = tooltip(taskKey, task);
  const rowClass = ["timeline-row", dragging ? "dragging" : "", saving ? "saving" : ""].filter(Boolean).join(" ");
  return (
    <div className={rowClass} style={{ "--tone": statusTone(task.status) } as CSSProperties}>
      <button type="button" className="timeline-label" title={tip} onClick={(event) => openTask(task, event.detail)}>
        <span className="timeline-title">{task.title}</span>
        <span className="timeline-meta">
          {task.status} · {text}
        </span>
      </button>
      {place.kind === "jump" && (
        <button type="button" className="timeline-jump" aria-label={`Show ${task.title} on ${place.target}`} title={tip} onClick={() => setShownMonth(dayAtNoon(place.target))}>
          {place.direction === "before" ? <ArrowLeft size={13} aria-hidden /> : <ArrowRight size={13} aria-hidden />} {text}
        </button>
      )}
      {place.kind === "bar" && (
        <button
          type="button"
          className={["timeline-bar", place.milestone ? "milestone" : "", place.before ? "before" : "", place.after ? "after" : "", reschedule ? "movable" : ""]
            .filter(Boolean)
            .join(" ")}
          style={{ gridColumn: `${place.from} / ${place.to}` }}
          title={dragging ? undefined : tip}
          aria-label={tip}
          aria-keyshortcuts={reschedule ? "Alt+ArrowLeft Alt+ArrowRight Alt+Shift+ArrowLeft Alt+Shift+ArrowRight" : undefined}
          data-task-id={task.id}
          onClick={(event) => openTask(task, event.detail)}
          onPointerDown={reschedule && ((event) => reschedule.begin(event, task))}
          onKeyDown={reschedule && ((event) => reschedule.key(event, task))}
        >
          {/* A task with one date has one handle: the bar itself. */}
          {reschedule && !place.milestone && !place.before && <span className="timeline-grip start" data-grip="start" aria-hidden />}
          {place.showsKey && <span className="timeline-key">{taskKey}</span>}
          {reschedule && !place.milestone && !place.after && <span className="timeline-grip end" data-grip="end" aria-hidden />}
        </button>
      )}
      {dragging && place.kind === "bar" && (
        <span className="timeline-drag-dates" style={{ gridColumn: `${place.from} / ${place.to}` }} role="status">
          {text}
        </span>
      )}
    </div>
  );
}
