import { Plus } from "lucide-react";
import { memo, useCallback, useLayoutEffect, useMemo, useRef, useState, type DragEvent } from "react";
import type { Status } from "../../core/records";
import { StatusChip } from "../chips";
import type { Snapshot, Task } from "../shell";
import { CardActionsContext, useStableCardActions, type ViewOperations } from "./actions";
import { cardProps, useCardSource, type CardFlags, type CardSource } from "./cards";
import { boardLanes, droppedTask, type Lane as LaneData } from "./lanes";
import { TaskCard } from "./TaskCard";
import { WindowedCards } from "./WindowedCards";
import "./board.css";

export interface BoardProps extends ViewOperations {
  /** The visible tasks, already filtered and sorted. */
  tasks: readonly Task[];
  data: Snapshot;
  isViewer: boolean;
  inFlight: boolean;
  newTask(status: Status): void;
}

/** The visible tasks in one lane per status; cards change status by drag and drop. */
export function Board(props: BoardProps) {
  const { tasks, isViewer, inFlight } = props;
  const actions = useStableCardActions(props);
  const source = useCardSource(props.data);
  const lanes = useMemo(() => boardLanes(tasks), [tasks]);
  const flags = useMemo<CardFlags>(() => ({ list: false, canMove: !isViewer, moveDisabled: inFlight }), [isViewer, inFlight]);

  // Stable handlers, so a lane whose cards did not change skips the refresh.
  const latest = useRef(props);
  useLayoutEffect(() => {
    latest.current = props;
  });
  const drop = useCallback((status: Status, event: DragEvent) => {
    event.preventDefault();
    const task = droppedTask(event.dataTransfer.getData("text/plain"), latest.current.tasks);
    if (task) latest.current.moveTask(task, status);
  }, []);
  const add = useCallback((status: Status) => latest.current.newTask(status), []);

  return (
    <CardActionsContext.Provider value={actions}>
      <div className="board">
        {lanes.map((lane) => (
          <Lane key={lane.status} lane={lane} source={source} flags={flags} canAdd={!isViewer} onAdd={add} onDrop={drop} />
        ))}
      </div>
    </CardActionsContext.Provider>
  );
}

// A plain card's height and the gap between cards, as board.css draws them.
const CARD_HEIGHT = 132;
const CARD_GAP = 10;

/** The lanes scroll together with the whole board. */
const boardScroller = (cards: HTMLElement) => cards.closest<HTMLElement>(".board");

interface LaneProps {
  lane: LaneData<Task>;
  source: CardSource;
  flags: CardFlags;
  canAdd: boolean;
  onAdd(status: Status): void;
  onDrop(status: Status, event: DragEvent): void;
}

/** Lanes compare their cards one by one: a refresh rebuilds every lane's list. */
function sameLane(a: LaneProps, b: LaneProps): boolean {
  return (
    a.lane.status === b.lane.status &&
    a.lane.tasks.length === b.lane.tasks.length &&
    a.lane.tasks.every((task, i) => task === b.lane.tasks[i]) &&
    a.source === b.source &&
    a.flags === b.flags &&
    a.canAdd === b.canAdd &&
    a.onAdd === b.onAdd &&
    a.onDrop === b.onDrop
  );
}

const Lane = memo(function Lane({ lane, source, flags, canAdd, onAdd, onDrop }: LaneProps) {
  const { status, tasks } = lane;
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
      <WindowedCards
        tasks={tasks}
        className="lane-cards"
        scroller={boardScroller}
        estimate={CARD_HEIGHT}
        gap={CARD_GAP}
        renderCard={(task) => <TaskCard {...cardProps(task, source, flags)} />}
      />
      {canAdd && (
        <button type="button" className="lane-foot-add" onClick={() => onAdd(status)}>
          <Plus size={15} aria-hidden />
          Add task
        </button>
      )}
    </section>
  );
}, sameLane);
