import { useLayoutEffect, useMemo, useRef, type CSSProperties, type KeyboardEvent } from "react";
import { dayAtNoon, today as todayOf } from "../../core/records";
import { MonthBar } from "../calendar";
import { draggedDates, usePendingDates, type Rescheduled, type RescheduleOps } from "../reschedule";
import type { Task } from "../shell";
import { barKeyMove } from "./drag";
import { centredScroll, dayColumns, monthWindow, placement, type DayColumn } from "./schedule";
import { TimelineRow } from "./TimelineRow";
import { useBarDrag } from "./useBarDrag";
import { useRowWindow } from "./useRowWindow";
import "./timeline.css";

/** Matches .timeline-row and .timeline-head in timeline.css. */
const ROW_HEIGHT = 58;
const HEAD_HEIGHT = 48;

export interface TimelineProps {
  /** The visible tasks, already filtered and sorted. */
  tasks: readonly Task[];
  shownMonth: Date;
  setShownMonth(date: Date): void;
  /** The Task key of each task. */
  keyOf(task: Task): string;
  openTask(task: Task, clickCount: number): void;
  /** Given to users who may change tasks: bars can then be dragged and moved by keys. */
  reschedule?: RescheduleOps;
}

const refused = async (): Promise<Rescheduled> => ({ ok: false });

/** The visible tasks as bars over the days of the shown month, one row each. */
export function Timeline({ tasks, shownMonth, setShownMonth, keyOf, openTask, reschedule }: TimelineProps) {
  const today = todayOf();
  const window = useMemo(() => monthWindow(shownMonth), [shownMonth]);
  const columns = useMemo(() => dayColumns(shownMonth, today), [shownMonth, today]);
  const region = useRef<HTMLDivElement>(null);
  const rows = useRowWindow(region, tasks.length, ROW_HEIGHT, HEAD_HEIGHT);
  const pending = usePendingDates(reschedule?.save ?? refused);
  const { drag, begin } = useBarDrag({ region, window, drop: pending.propose });
  // A bar whose own save runs may move on; while any other save runs, none starts.
  const movable = (task: Task) => !!reschedule && (!reschedule.busy || pending.saving(task.id));

  const moveByKey = (event: KeyboardEvent, task: Task) => {
    const step = barKeyMove(event);
    if (!step) return;
    // Alt+← would otherwise go back in the page's history.
    event.preventDefault();
    if (!movable(task)) return;
    const dates = draggedDates(task, step.grip, step.days);
    pending.propose(task, dates);
    // A bar moved out of the month takes the month with it, so it stays in view and focused.
    const place = placement(dates, window);
    if (place.kind === "jump") setShownMonth(dayAtNoon(place.target));
  };
  const rowReschedule = { begin, key: moveByKey };

  const shownTask = (task: Task): Task => {
    const shown = pending.shown(task);
    return drag?.taskId === task.id ? { ...shown, ...draggedDates(shown, drag.grip, drag.days) } : shown;
  };

  // On opening and whenever the month is set: the shown day in the middle of what the labels leave free.
  useLayoutEffect(() => {
    const element = region.current;
    if (!element) return;
    const cell = element.querySelector<HTMLElement>(`[data-date="${shownMonth.getDate()}"]`);
    const label = element.querySelector<HTMLElement>(".timeline-corner");
    const origin = element.querySelector<HTMLElement>(".timeline-sheet")?.getBoundingClientRect().left ?? 0;
    const box = cell?.getBoundingClientRect();
    element.scrollLeft = centredScroll(box ? { left: box.left - origin, width: box.width } : null, element.clientWidth, label?.offsetWidth ?? 0);
  }, [shownMonth]);

  const sheetStyle = { "--days": window.days } as CSSProperties;
  return (
    <div className="timeline-view">
      <MonthBar shown={shownMonth} onShow={setShownMonth} />
      <div ref={region} className={drag ? "timeline is-dragging" : "timeline"} role="region" aria-label="Task timeline" tabIndex={0} onScroll={rows.onScroll}>
        <div className="timeline-sheet" style={sheetStyle}>
          <div className="timeline-shading" aria-hidden>
            {columns.map((column) => (
              <div key={column.day} className={columnClass("timeline-shade", column)} style={{ gridColumn: column.date + 1 }} />
            ))}
          </div>
          <div className="timeline-head">
            <div className="timeline-corner">Tasks ({tasks.length})</div>
            {columns.map((column) => (
              <div key={column.day} className={columnClass("timeline-day", column)} data-date={column.date} aria-current={column.today ? "date" : undefined}>
                <span className="timeline-letter">{column.letter}</span>
                <span className="timeline-date">{column.date}</span>
              </div>
            ))}
          </div>
          {tasks.length === 0 && <p className="timeline-empty">No matching tasks.</p>}
          <div style={{ height: rows.start * ROW_HEIGHT }} />
          {tasks.slice(rows.start, rows.end).map((task) => (
            <TimelineRow
              key={task.id}
              task={shownTask(task)}
              taskKey={keyOf(task)}
              window={window}
              setShownMonth={setShownMonth}
              openTask={openTask}
              reschedule={movable(task) ? rowReschedule : undefined}
              dragging={drag?.taskId === task.id}
              saving={pending.saving(task.id)}
            />
          ))}
          <div style={{ height: (tasks.length - rows.end) * ROW_HEIGHT }} />
        </div>
      </div>
    </div>
  );
}

function columnClass(base: string, column: DayColumn): string {
  return [base, column.weekend ? "weekend" : "", column.today ? "is-today" : ""].filter(Boolean).join(" ");
}
