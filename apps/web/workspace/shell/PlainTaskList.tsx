import { taskKey } from "../tasks/taskKey";
import type { ViewProps } from "./screens";
import { useShell } from "./ShellContext";

/** A plain list of the visible tasks: the stand-in view of the frame's own tests. */
export function PlainTaskList({ tasks }: ViewProps) {
  const { data, openTask } = useShell();
  if (tasks.length === 0) return <p className="empty">No matching tasks.</p>;
  return (
    <ul className="task-list" aria-label="Tasks">
      {tasks.map((task) => (
        <li key={task.id}>
          <button type="button" className="task-row" onClick={(event) => openTask(task, event.detail)}>
            <span className="task-key">{taskKey(task, data.projects)}</span>
            <span className="task-title">{task.title}</span>
            <span className="task-meta">{task.status}</span>
            <span className={`task-meta priority-${task.priority.toLowerCase()}`}>{task.priority}</span>
          </button>
        </li>
      ))}
    </ul>
  );
}
