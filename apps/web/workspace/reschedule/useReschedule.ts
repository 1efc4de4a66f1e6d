import { useShellActions, useWorkspace, type Task } from "../shell";
import type { TaskDates } from "./rules";
import { saveDates, type Rescheduled } from "./saveDates";

/** What a view needs to reschedule tasks; undefined for viewers, who cannot. */
export interface RescheduleOps {
  busy: boolean;
  save(task: Task, dates: TaskDates): Promise<Rescheduled>;
}

/** The screen's save and toast, handed to a view that reschedules tasks. */
export function useReschedule(): RescheduleOps | undefined {
  const { isViewer, inFlight, save } = useWorkspace();
  const { setTaskSaving, setError, setNotice } = useShellActions();
  if (isViewer) return undefined;
  return {
    busy: inFlight,
    save: (task, dates) => saveDates({ save, setTaskSaving, setError, setNotice }, task, dates),
  };
}
