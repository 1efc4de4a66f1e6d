import { useMemo, useState, useSyncExternalStore } from "react";
import type { PendingMark } from "../../core/outbox";
import type { Snapshot, Task } from "../shell";
import { CardActionsContext, useStableCardActions, type ViewOperations } from "./actions";
import { LIST_ROW, shapeCache, type CardShape } from "./anatomy";
import { CardColumn } from "./CardColumn";
import { cardProps, useCardSource, type CardFlags } from "./cards";
import { cardsBetween, stackOf } from "./stack";
import { TaskCard } from "./TaskCard";
import { SCROLL_STEP, useScrollToCard, useViewport } from "./viewport";
import "./board.css";

export interface TaskListProps extends ViewOperations {
  tasks: readonly Task[];
  data: Snapshot;
  /** Tasks with work waiting on this computer; none when absent. */
  pending?: ReadonlyMap<number, PendingMark>;
  isViewer: boolean;
  inFlight: boolean;
  /** A task to bring into view, such as one just created. */
  reveal?: number | null;
}

/** The gap between rows, and the view area's padding above the list, as the styles draw them. */
const ROW_GAP = 10;
const LIST_TOP = 18;

// From this width a card is laid out as one row of four columns, as board.css says;
// layout-less tests have no media queries and get the rows.
const ROWS = typeof window.matchMedia === "function" ? window.matchMedia("(min-width: 881px)") : null;
const ROW_SHAPE: CardShape = { titleLines: 1, metaLines: 1, cover: 0, height: LIST_ROW };
const watchRows = (changed: () => void) => (ROWS?.addEventListener("change", changed), () => ROWS?.removeEventListener("change", changed));
const useRows = () => useSyncExternalStore(watchRows, () => ROWS?.matches ?? true);

/** The visible tasks as one column of cards, laid out as rows on wide windows. */
export function TaskList(props: TaskListProps) {
  const { tasks } = props;
  const actions = useStableCardActions(props);
  const source = useCardSource(props.data, props.pending);
  const flags = useMemo<CardFlags>(() => ({ list: true, canMove: !props.isViewer, moveDisabled: props.inFlight }), [props.isViewer, props.inFlight]);
  const rows = useRows();
  const [list, setList] = useState<HTMLDivElement | null>(null);
  // The list scrolls with the view area around it.
  const scroller = list?.closest<HTMLElement>(".view-area") ?? null;
  const viewport = useViewport(scroller, list);
  const shapeOf = useMemo(() => (rows ? () => ROW_SHAPE : shapeCache(viewport.width, source.comments, source.today, true)), [rows, viewport.width, source]);
  const shapes = useMemo(() => tasks.map(shapeOf), [tasks, shapeOf]);
  const stack = useMemo(() => stackOf(shapes.map((shape) => shape.height), ROW_GAP), [shapes]);
  const locate = (taskId: number) => {
    const index = tasks.findIndex((task) => task.id === taskId);
    return index < 0 ? null : { top: stack.tops[index]!, bottom: LIST_TOP + stack.tops[index]! + shapes[index]!.height };
  };
  useScrollToCard(scroller, viewport, locate, [actions.wanted(), props.reveal ?? null], stack);
  if (tasks.length === 0) return <p className="list-empty">No matching tasks.</p>;
  const range = cardsBetween(stack, viewport.top - SCROLL_STEP - LIST_TOP, viewport.top + viewport.height + 2 * SCROLL_STEP - LIST_TOP);
  return (
    <CardActionsContext.Provider value={actions}>
      <CardColumn
        tasks={tasks}
        stack={stack}
        range={range}
        columnRef={setList}
        className="list"
        role="list"
        label="Tasks"
        itemRole="listitem"
        itemClassName="list-item"
        renderCard={(task, index) => {
          const shape = shapes[index]!;
          return rows ? <TaskCard {...cardProps(task, source, flags, shape)} titleLines={0} metaLines={0} /> : <TaskCard {...cardProps(task, source, flags, shape)} />;
        }}
      />
    </CardActionsContext.Provider>
  );
}
