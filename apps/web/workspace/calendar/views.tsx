import { useShell, type Screens, type ViewProps } from "../shell";
import { Calendar } from "./Calendar";

/** The Calendar as the shell's view area mounts it: visible tasks in, the shown month from the screen. */
export function CalendarView({ tasks }: ViewProps) {
  const shell = useShell();
  return (
    <Calendar
      tasks={tasks}
      shownMonth={shell.shownMonth}
      setShownMonth={shell.setShownMonth}
      isViewer={shell.isViewer}
      newTask={shell.newTask}
      openTask={shell.openTask}
    />
  );
}

/** The views of this folder, by view name. */
export const calendarViews = { Calendar: CalendarView } satisfies Screens["views"];
