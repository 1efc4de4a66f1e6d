import type { Snapshot, Task } from "../shell";
import { CardActionsContext, useStableCardActions, type ViewOperations } from "./actions";
import { cardProps, useCardSource } from "./cards";
import { TaskCard } from "./TaskCard";
import "./board.css";

export interface TaskListProps extends ViewOperations {
  tasks: readonly Task[];
  data: Snapshot;
  isViewer: boolean;
  inFlight: boolean;
}

/** The visible tasks as one column of cards, laid out as rows on wide windows. */
export function TaskList(props: TaskListProps) {
  const actions = useStableCardActions(props);
  const source = useCardSource(props.data);
  if (props.tasks.length === 0) return <p className="list-empty">No matching tasks.</p>;
  const flags = { list: true, canMove: !props.isViewer, moveDisabled: props.inFlight };
  return (
    <CardActionsContext.Provider value={actions}>
      <div className="list" role="list" aria-label="Tasks">
        {props.tasks.map((task) => (
          <div key={task.id} role="listitem" className="list-item">
            <TaskCard {...cardProps(task, source, flags)} />
          </div>
        ))}
      </div>
    </CardActionsContext.Provider>
  );
}
