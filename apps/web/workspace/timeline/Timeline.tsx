import { ArrowLeft, ArrowRight } from "lucide-react";
import { useLayoutEffect, useMemo, useRef, type CSSProperties } from "react";
import { dayAtNoon, statusTone, today as todayOf } from "../../core/records";
import { MonthBar } from "../calendar";
import type { Task } from "../shell";
import { centredScroll, dateText, dayColumns, monthWindow, placement, tooltip, type DayColumn, type MonthWindow } from "./schedule";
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
}

/** The visible tasks as bars over the days of the shown month, one row each. */
export function Timeline({ tasks, shownMonth, setShownMonth, keyOf, openTask }: TimelineProps) {
  const today = todayOf();
  const window = useMemo(() => monthWindow(shownMonth), [shownMonth]);
  const columns = useMemo(() => dayColumns(shownMonth, today), [shownMonth, today]);
  const region = useRef<HTMLDivElement>(null);
  const rows = useRowWindow(region, tasks.length, ROW_HEIGHT, HEAD_HEIGHT);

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
      <div ref={region} className="timeline" role="region" aria-label="Task timeline" tabIndex={0} onScroll={rows.onScroll}>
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
            <TimelineRow key={task.id} task={task} taskKey={keyOf(task)} window={window} setShownMonth={setShownMonth} openTask={openTask} />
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

interface RowProps {
  task: Task;
  taskKey: string;
  window: MonthWindow;
  setShownMonth(date: Date): void;
  openTask(task: Task, clickCount: number): void;
}

// Only the rows in view are drawn, so a refreshed snapshot re-renders a few dozen at most.
function TimelineRow({ task, taskKey, window, setShownMonth, openTask }: RowProps) {
  const place = placement(task, window);
  const text = dateText(task);
  const tip = tooltip(taskKey, task);
  return (
    <div className="timeline-row" style={{ "--tone": statusTone(task.status) } as CSSProperties}>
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
          className={["timeline-bar", place.milestone ? "milestone" : "", place.before ? "before" : "", place.after ? "after" : ""].filter(Boolean).join(" ")}
          style={{ gridColumn: `${place.from} / ${place.to}` }}
          title={tip}
          aria-label={tip}
          onClick={(event) => openTask(task, event.detail)}
        >
          {place.showsKey && <span className="timeline-key">{taskKey}</span>}
        </button>
      )}
    </div>
  );
}
