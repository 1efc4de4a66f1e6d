import { Plus } from "lucide-react";
import { memo, useCallback, useLayoutEffect, useMemo, useRef, useState, type DragEvent } from "react";
import { flushSync } from "react-dom";
import type { Status } from "../../core/records";
import { StatusChip } from "../chips";
import type { Snapshot, Task } from "../shell";
import { CardActionsContext, useStableCardActions, type ViewOperations } from "./actions";
import { cardProps, useCardSource, type CardFlags, type CardSource } from "./cards";
import { afterNextFrame } from "../../core/turns";
import { fillPlan } from "./frames";
import { boardLanes, droppedTask, type Lane as LaneData } from "./lanes";
import { TaskCard } from "./TaskCard";
import { columnFill, WindowedCards } from "./WindowedCards";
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
  const fill = useFirstFrames(lanes);

  return (
    <CardActionsContext.Provider value={actions}>
      <div className="board">
        {lanes.map((lane, i) => (
          <Lane key={lane.status} lane={lane} fill={fill(i)} source={source} flags={flags} canAdd={!isViewer} onAdd={add} onDrop={drop} />
        ))}
      </div>
    </CardActionsContext.Provider>
  );
}

// A plain card's height and the gap between cards, as board.css draws them.
const CARD_HEIGHT = 132;
const CARD_GAP = 10;

// Cards the browser draws in each of the board's first frames: a fresh board's cards
// cost it about 2 ms each to style, lay out and paint on a machine of the kind we
// measure on, and the very first frame draws the screen around the board as well.
const CARDS_IN_FIRST_FRAME = 7;
const CARDS_PER_FRAME = 14;

/** The lanes scroll together with the whole board. */
const boardScroller = (cards: HTMLElement) => cards.closest<HTMLElement>(".board");

/** What a lane shows while the board fills: nothing yet, its first screen, or all. */
type Fill = "waiting" | "screen" | "all";

/**
 * The board's first screen arrives over its first frames, a few lanes at a time,
 * then the cards standing by below it; once filled the board stays so.
 */
function useFirstFrames(lanes: readonly LaneData<Task>[]): (lane: number) => Fill {
  const plan = fillPlan(
    lanes.map((lane) => columnFill(lane.tasks.length, CARD_HEIGHT, CARD_GAP)),
    CARDS_IN_FIRST_FRAME,
    CARDS_PER_FRAME,
  );
  // The frame the board is in, and Infinity once it has filled: a board filled once
  // stays so, whatever a later snapshot brings.
  const last = plan.frames - 1;
  const [frame, setFrame] = useState(() => (last === 0 ? Infinity : 0));
  // Asked for as a step commits, and rendered at once in the task right after the next
  // frame starts, so the frame after it draws the step: left to React's own scheduling
  // a step landed two frames later, and a slow painter (WebKit on the CPU) pays each
  // frame in full. Rendered apart from the frame's own task, whose style, layout and
  // paint of the new cards are most of the cost.
  useLayoutEffect(
    () =>
      frame === Infinity ? undefined : afterNextFrame(() => flushSync(() => setFrame((at) => (at + 1 >= last ? Infinity : at + 1)))),
    [frame, last],
  );
  return (lane) => (frame >= plan.beyond[lane]! ? "all" : frame >= plan.screen[lane]! ? "screen" : "waiting");
}

interface LaneProps {
  lane: LaneData<Task>;
  fill: Fill;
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
    a.fill === b.fill &&
    a.lane.tasks.length === b.lane.tasks.length &&
    a.lane.tasks.every((task, i) => task === b.lane.tasks[i]) &&
    a.source === b.source &&
    a.flags === b.flags &&
    a.canAdd === b.canAdd &&
    a.onAdd === b.onAdd &&
    a.onDrop === b.onDrop
  );
}

const Lane = memo(function Lane({ lane, fill, source, flags, canAdd, onAdd, onDrop }: LaneProps) {
  const { status, tasks } = lane;
  const [over, setOver] = useState(false);
  return (
    <section
      className={`lane${over ? " lane-over" : ""}`}
      aria-label={status}
      aria-busy={fill === "waiting" || undefined}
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
      {fill === "waiting" ? (
        // As tall as its cards will make it, so the foot does not move when they come.
        <div className="lane-cards" style={{ height: tasks.length * (CARD_HEIGHT + CARD_GAP) - CARD_GAP }} />
      ) : (
        <WindowedCards
          tasks={tasks}
          className="lane-cards"
          scroller={boardScroller}
          estimate={CARD_HEIGHT}
          gap={CARD_GAP}
          beyondScreen={fill === "all"}
          renderCard={(task) => <TaskCard {...cardProps(task, source, flags)} />}
        />
      )}
      {canAdd && (
        <button type="button" className={`lane-foot-add${fill === "waiting" ? " lane-foot-waiting" : ""}`} onClick={() => onAdd(status)}>
          <Plus size={15} aria-hidden />
          Add task
        </button>
      )}
    </section>
  );
}, sameLane);
