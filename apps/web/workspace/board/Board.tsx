import { Plus } from "lucide-react";
import type { PendingMark } from "../../core/outbox";
import { memo, useMemo, useState, type DragEvent, type Ref } from "react";
import type { Status } from "../../core/records";
import { useLatest } from "../../shared/useLatest";
import { StatusChip } from "../chips";
import type { Snapshot, Task } from "../shell";
import { CardActionsContext, useStableCardActions, type ViewOperations } from "./actions";
import { cardHeight, cardShape, type CardShape } from "./anatomy";
import { CardColumn } from "./CardColumn";
import { cardProps, useCardSource, type CardFlags, type CardSource } from "./cards";
import { boardLanes, droppedTask } from "./lanes";
import { cardsBetween, stackOf, type Stack } from "./stack";
import { TaskCard } from "./TaskCard";
import { SCROLL_STEP, useScrollToCard, useViewport, KeptSizes } from "./viewport";
import { keepFocusedCardClearOfHead } from "./clearOfHead";
import "./board.css";

export interface BoardProps extends ViewOperations {
  /** The visible tasks, already filtered and sorted. */
  tasks: readonly Task[];
  data: Snapshot;
  /** Tasks with work waiting on this computer; none when absent. */
  pending?: ReadonlyMap<number, PendingMark>;
  isViewer: boolean;
  inFlight: boolean;
  newTask(status: Status): void;
  /** A task to bring into view, such as one just created. */
  reveal?: number | null;
}

/** The gap between cards, and the lane head above them, as board.css draws them. */
export const CARD_GAP = 10;
export const LANE_HEAD = 48;

interface LaneColumn {
  status: Status;
  tasks: Task[];
  stack: Stack;
}

/**
 * A lane's column, kept while its tasks are the same objects in the same order (the
 * snapshot cache keeps unchanged records), so a refresh renders only the lanes it changed.
 * Only heights are counted for the whole lane; a card's rows, when it is shown.
 */
function laneKeeper(heightOf: (task: Task) => number) {
  const kept = new Map<Status, LaneColumn>();
  return (status: Status, tasks: Task[]): LaneColumn => {
    const was = kept.get(status);
    if (was && was.tasks.length === tasks.length && was.tasks.every((task, i) => task === tasks[i])) return was;
    const heights = new Array<number>(tasks.length);
    for (let i = 0; i < tasks.length; i++) heights[i] = heightOf(tasks[i]!);
    const lane = { status, tasks, stack: stackOf(heights, CARD_GAP) };
    kept.set(status, lane);
    return lane;
  };
}

/** A lane before the board has read its width: its head, and no card laid out yet. */
function unshapedLane(status: Status, tasks: Task[]): LaneColumn {
  return { status, tasks, stack: stackOf(new Array<number>(tasks.length).fill(0), CARD_GAP) };
}

const NO_CARDS = { start: 0, end: 0 };
/** The lanes' sizes when a board was last shown, for the next one (the Board after the List). */
const LANE_SIZES = new KeptSizes();

/** The visible tasks in one lane per status; cards change status by drag and drop. */
export function Board(props: BoardProps) {
  const { tasks, isViewer, inFlight } = props;
  const actions = useStableCardActions(props);
  const source = useCardSource(props.data, props.pending);
  const flags = useMemo<CardFlags>(() => ({ list: false, canMove: !isViewer, moveDisabled: inFlight }), [isViewer, inFlight]);
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const [firstColumn, setFirstColumn] = useState<HTMLDivElement | null>(null);
  const viewport = useViewport(scroller, firstColumn, LANE_SIZES);

  // Every lane is as wide as the others, so one column's width sizes every card.
  const shapeOf = useMemo(() => {
    const { comments, today } = source;
    const width = viewport.width;
    return {
      height: (task: Task) => cardHeight(task, comments.get(task.id) ?? 0, today, false, width),
      rows: (task: Task) => cardShape(task, comments.get(task.id) ?? 0, today, false, width),
    };
  }, [viewport.width, source]);
  const laneOf = useMemo(() => laneKeeper(shapeOf.height), [shapeOf]);
  const { measured } = viewport;
  const lanes = useMemo(() => boardLanes(tasks).map(({ status, tasks }) => (measured ? laneOf : unshapedLane)(status, tasks)), [tasks, laneOf, measured]);
  // The band of the board's content whose cards are mounted, lane heads excluded.
  const from = viewport.top - SCROLL_STEP - LANE_HEAD;
  const to = viewport.top + viewport.height + 2 * SCROLL_STEP - LANE_HEAD;

  const locate = (taskId: number) => {
    if (!measured) return null;
    for (const lane of lanes) {
      const index = lane.tasks.findIndex((task) => task.id === taskId);
      if (index >= 0) return { top: lane.stack.tops[index]!, bottom: LANE_HEAD + lane.stack.tops[index + 1]! - CARD_GAP };
    }
    return null;
  };
  useScrollToCard(scroller, viewport, locate, [actions.wanted(), props.reveal ?? null], lanes);

  const handlers = useLatest({
    drop: (status: Status, event: DragEvent) => {
      event.preventDefault();
      const task = droppedTask(event.dataTransfer.getData("text/plain"), tasks);
      if (task) props.moveTask(task, status);
    },
    add: (status: Status) => props.newTask(status),
  });

  return (
    <CardActionsContext.Provider value={actions}>
      <div ref={setScroller} className="board" onFocus={keepFocusedCardClearOfHead}>
        {lanes.map((lane, i) => (
          <Lane
            key={lane.status}
            lane={lane}
            {...(measured ? cardsBetween(lane.stack, from, to) : NO_CARDS)}
            columnRef={i === 0 ? setFirstColumn : undefined}
            source={source}
            rowsOf={shapeOf.rows}
            flags={flags}
            canAdd={!isViewer}
            onAdd={handlers.add}
            onDrop={handlers.drop}
          />
        ))}
      </div>
    </CardActionsContext.Provider>
  );
}

interface LaneProps {
  lane: LaneColumn;
  /** The cards mounted, from `start` up to `end`. */
  start: number;
  end: number;
  columnRef?: Ref<HTMLDivElement>;
  source: CardSource;
  /** The rows of a card as shown. */
  rowsOf(task: Task): CardShape;
  flags: CardFlags;
  canAdd: boolean;
  onAdd(status: Status): void;
  onDrop(status: Status, event: DragEvent): void;
}

const Lane = memo(function Lane({ lane, start, end, columnRef, source, rowsOf, flags, canAdd, onAdd, onDrop }: LaneProps) {
  const { status, tasks, stack } = lane;
  const [over, setOver] = useState(false);
  return (
    <section
      className={`lane${over ? " lane-over" : ""}`}
      aria-label={status}
      // Every lane accepts a drop; what it does is decided on the drop itself.
      onDragOver={(event) => {
        event.preventDefault();
        event.dataTransfer.dropEffect = "move";
        if (!over) setOver(true);
      }}
      onDragLeave={(event) => {
        if (!event.currentTarget.contains(event.relatedTarget as Node | null)) setOver(false);
      }}
      onDrop={(event) => {
        setOver(false);
        onDrop(status, event);
      }}
    >
      <header className="lane-head">
        <StatusChip status={status} />
        <span className="lane-count">{tasks.length}</span>
        {canAdd && (
          <button type="button" className="lane-add" aria-label={`Add to ${status}`} title={`Add to ${status}`} onClick={() => onAdd(status)}>
            <Plus size={16} aria-hidden />
          </button>
        )}
      </header>
      <CardColumn
        tasks={tasks}
        stack={stack}
        range={{ start, end }}
        className="lane-cards"
        columnRef={columnRef}
        renderCard={(task) => <TaskCard {...cardProps(task, source, flags, rowsOf(task))} />}
      />
      {canAdd && (
        <button type="button" className="lane-foot-add" onClick={() => onAdd(status)}>
          <Plus size={15} aria-hidden />
          Add task
        </button>
      )}
    </section>
  );
});
