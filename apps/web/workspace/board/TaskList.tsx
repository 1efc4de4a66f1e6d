import type { Snapshot, Task } from "../shell";
import { CardActionsContext, useStableCardActions, type ViewOperations } from "./actions";
import { cardProps, useCardSource } from "./cards";
import { TaskCard } from "./TaskCard";
import { WindowedCards } from "./WindowedCards";
import "./board.css";

export interface TaskListProps extends ViewOperations {
  tasks: readonly Task[];
  data: Snapshot;
  isViewer: boolean;
  inFlight: boolean;
}

// A row's height on a wide window and the gap between rows, as board.css draws them.
const ROW_HEIGHT = 64;
const ROW_GAP = 10;

/** The list scrolls with the view area around it. */
const listScroller = (rows: HTMLElement) => rows.closest<HTMLElement>(".view-area");

/** The visible tasks as one column of cards, laid out as rows on wide windows. */
export function TaskList(props: TaskListProps) {
  const actions = useStableCardActions(props);
  const source = useCardSource(props.data);
  if (props.tasks.length === 0) return <p className="list-empty">No matching tasks.</p>;
  const flags = { list: true, canMove: !props.isViewer, moveDisabled: props.inFlight };
  return (
    <CardActionsContext.Provider value={actions}>
      <WindowedCards
        tasks={props.tasks}
        className="list"
        role="list"
        label="Tasks"
        itemRole="listitem"
        itemClassName="list-item"
        scroller={listScroller}
        estimate={ROW_HEIGHT}
        gap={ROW_GAP}
        renderCard={(task) => <TaskCard {...cardProps(task, source, flags)} />}
      />
    </CardActionsContext.Provider>
  );
}
