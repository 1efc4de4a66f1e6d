import { useRef, useState } from "react";
import type { Task } from "../../core/records";
import { sameDates, type TaskDates } from "./rules";
import type { Rescheduled } from "./saveDates";

interface Shown {
  dates: TaskDates;
  /** Once saved: the record version from which the snapshot itself shows these dates. */
  settledAt?: number;
}

interface Run {
  /** The dates the user asked for last; a run saves again until it has saved these. */
  wanted: TaskDates;
}

export interface PendingDates {
  /** Changes whenever a task's shown dates do: a key for memoising what `shown` gives. */
  revision: unknown;
  /** The task with the dates it is being moved to, while that save runs. */
  shown<T extends Task>(task: T): T;
  /** True while a reschedule of the task is on its way. */
  saving(taskId: number): boolean;
  /**
   * Moves the task to new dates: it shows there at once and the save goes out.
   * Asked again while its save runs, the newest dates go out after it, so quick
   * key presses end where the last one pointed.
   */
  propose(task: Task, dates: TaskDates): void;
}

/**
 * Where rescheduled tasks stand while their saves run. A failed save takes the
 * task back to the snapshot's dates; a successful one keeps the new dates until
 * the snapshot that holds them is shown, so the task never flickers back.
 */
export function usePendingDates(save: (task: Task, dates: TaskDates) => Promise<Rescheduled>): PendingDates {
  const [shown, setShown] = useState<ReadonlyMap<number, Shown>>(() => new Map());
  const runs = useRef(new Map<number, Run>());

  const put = (id: number, entry: Shown | null) =>
    setShown((current) => {
      const next = new Map(current);
      if (entry) next.set(id, entry);
      else next.delete(id);
      return next;
    });

  const run = async (first: Task) => {
    let record = first;
    const entry = runs.current.get(first.id)!;
    for (;;) {
      const dates = entry.wanted;
      const result = await save(record, dates);
      const again = result.ok && result.task && !sameDates(entry.wanted, dates);
      if (!result.ok || !again) {
        runs.current.delete(first.id);
        put(first.id, result.ok ? { dates, settledAt: result.task?.version ?? record.version + 1 } : null);
        return;
      }
      record = result.task!;
    }
  };

  return {
    revision: shown,
    shown: (task) => {
      const entry = shown.get(task.id);
      if (!entry || (entry.settledAt !== undefined && task.version >= entry.settledAt)) return task;
      return { ...task, start_date: entry.dates.start_date, due: entry.dates.due };
    },
    saving: (taskId) => {
      const entry = shown.get(taskId);
      return entry !== undefined && entry.settledAt === undefined;
    },
    propose: (task, dates) => {
      put(task.id, { dates });
      const running = runs.current.get(task.id);
      if (running) {
        running.wanted = dates;
        return;
      }
      runs.current.set(task.id, { wanted: dates });
      void run(task);
    },
  };
}
