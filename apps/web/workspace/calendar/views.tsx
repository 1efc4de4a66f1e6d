import { useReschedule } from "../reschedule";
import { useArrangement, useShellActions, useWorkspace, type Screens, type ViewProps } from "../shell";
import { Calendar } from "./Calendar";

/** The Calendar as the shell's view area mounts it: visible tasks in, the shown month from the screen. */
export function CalendarView({ tasks }: ViewProps) {
  const { isViewer } = useWorkspace();
  const { shownMonth } = useArrangement();
  const { setShownMonth, newTask, openTask } = useShellActions();
  const reschedule = useReschedule();
  return (
    <Calendar
      tasks={tasks}
      shownMonth={shownMonth}
      setShownMonth={setShownMonth}
      isViewer={isViewer}
      newTask={newTask}
      openTask={openTask}
      reschedule={reschedule}
    />
  );
}

/** The views of this folder, by view name. */
export const calendarViews = { Calendar: CalendarView } satisfies Screens["views"];
