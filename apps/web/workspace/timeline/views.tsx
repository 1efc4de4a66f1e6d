import { useReschedule } from "../reschedule";
import { useArrangement, useShellActions, useWorkspace, type Screens, type Task, type ViewProps } from "../shell";
import { taskKey } from "../tasks/taskKey";
import { Timeline } from "./Timeline";

/** The Timeline as the shell's view area mounts it: visible tasks in, the shown month from the screen. */
export function TimelineView({ tasks }: ViewProps) {
  const projects = useWorkspace().data.projects;
  const { shownMonth } = useArrangement();
  const { setShownMonth, openTask } = useShellActions();
  const reschedule = useReschedule();
  return (
    <Timeline
      tasks={tasks}
      shownMonth={shownMonth}
      setShownMonth={setShownMonth}
      keyOf={(task: Task) => taskKey(task, projects)}
      openTask={openTask}
      reschedule={reschedule}
    />
  );
}

/** The views of this folder, by view name: the Timeline is the view "Gantt". */
export const timelineViews = { Gantt: TimelineView } satisfies Screens["views"];
