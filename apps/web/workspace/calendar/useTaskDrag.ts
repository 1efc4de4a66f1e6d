import { useEffect, useRef, useState, type PointerEvent as ReactPointerEvent } from "react";
import type { Day } from "../../core/records";
import { followPointer, type Point } from "../reschedule";
import type { Task } from "../shell";

/** The task being dragged, where its picture follows the pointer, and the day under it. */
export interface TaskDrag {
  task: Task;
  /** The picture's top left corner, where the button would be under the pointer as it was grabbed. */
  left: number;
  top: number;
  width: number;
  /** The day cell under the pointer, or null off the grid. */
  day: Day | null;
}

// The ghost ignores the pointer, so the topmost element under it is the grid's.
function dayAt({ x, y }: Point): Day | null {
  const cell = document.elementFromPoint?.(x, y)?.closest<HTMLElement>("td[data-day]");
  return cell?.dataset.day ?? null;
}

/** Dragging a task button to another day cell; `drop` gets the day it was released over. */
export function useTaskDrag(drop: (task: Task, day: Day) => void) {
  const [drag, setDrag] = useState<TaskDrag | null>(null);
  const stop = useRef<(() => void) | null>(null);
  const latestDrop = useRef(drop);
  useEffect(() => {
    latestDrop.current = drop;
  });
  useEffect(() => () => stop.current?.(), []);

  const begin = (event: ReactPointerEvent<HTMLElement>, task: Task) => {
    if (event.button !== 0 || !event.isPrimary) return;
    stop.current?.();
    const box = event.currentTarget.getBoundingClientRect();
    const grab = { x: event.clientX - box.left, y: event.clientY - box.top };
    stop.current = followPointer(event, {
      move: (point) => setDrag({ task, left: point.x - grab.x, top: point.y - grab.y, width: box.width, day: dayAt(point) }),
      drop: (point) => {
        const day = dayAt(point);
        if (day && day !== task.due) latestDrop.current(task, day);
      },
      end: () => {
        stop.current = null;
        setDrag(null);
      },
    });
  };

  return { drag, begin };
}
