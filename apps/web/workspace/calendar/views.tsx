import { useShell, type ViewProps } from "../shell";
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

/** The Calendar's entry in the workspace screen's table of views. */
export const calendarViews = { Calendar: CalendarView };
