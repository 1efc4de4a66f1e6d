import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent, type RefObject } from "react";
import type { Task } from "../shell";
import { draggedDates, followPointer, sameDates, snapDays, type Grip, type TaskDates } from "../reschedule";
import { daysInView } from "./drag";
import type { MonthWindow } from "./schedule";

/** The bar being dragged: which task, by which grip, and how many days so far. */
export interface BarDrag {
  taskId: number;
  grip: Grip;
  days: number;
}

interface Options {
  region: RefObject<HTMLElement | null>;
  window: MonthWindow;
  /** A drag that ended on other dates. */
  drop(task: Task, dates: TaskDates): void;
}

const gripOf = (target: EventTarget): Grip => {
  const grip = (target as Element).closest?.("[data-grip]")?.getAttribute("data-grip");
  return grip === "start" || grip === "end" ? grip : "move";
};

/**
 * Dragging bars by whole days. The distance counts the sheet's own sideways
 * scroll too, so scrolling while holding a bar moves it with the days.
 */
export function useBarDrag({ region, window, drop }: Options) {
  const [drag, setDrag] = useState<BarDrag | null>(null);
  const stop = useRef<(() => void) | null>(null);
  const latest = useRef({ window, drop });
  useEffect(() => {
    latest.current = { window, drop };
  });
  useEffect(() => () => stop.current?.(), []);

  const begin = (event: ReactPointerEvent, task: Task) => {
    const sheet = region.current;
    if (event.button !== 0 || !event.isPrimary || !sheet) return;
    stop.current?.();
    const grip = gripOf(event.target);
    const dates: TaskDates = { start_date: task.start_date, due: task.due };
    const dayWidth = sheet.querySelector(".timeline-day")?.getBoundingClientRect().width ?? 0;
    const origin = { x: event.clientX, scroll: sheet.scrollLeft };
    const daysAt = (x: number) => daysInView(dates, grip, snapDays(x - origin.x + sheet.scrollLeft - origin.scroll, dayWidth), latest.current.window);
    let days = 0;
    stop.current = followPointer(
      event,
      {
        move: ({ x }) => {
          days = daysAt(x);
          setDrag((current) => (current?.days === days && current.taskId === task.id ? current : { taskId: task.id, grip, days }));
        },
        drop: () => {
          const next = draggedDates(dates, grip, days);
          if (!sameDates(next, dates)) latest.current.drop(task, next);
        },
        end: () => {
          stop.current = null;
          setDrag(null);
        },
      },
      sheet,
    );
  };

  return { drag, begin };
}
