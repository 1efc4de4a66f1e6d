import { useEffect, useRef, useState } from "react";
import { useCardActions } from "./actions";
import { firstScreenCards, OVERSCAN, type WindowedCardsProps } from "./column";
import type { LaneFill } from "./frames";

export type { WindowedCardsProps } from "./column";

/** Below this many cards every card is mounted: windowing a short column buys nothing. */
export const WINDOW_FROM = 60;

// The windowing library is a chunk of its own, fetched right after start-up
// while the first snapshot is on its way; only long columns use it.
type Column = (props: WindowedCardsProps) => React.ReactNode;
let longColumn: Column | null = null;
const loading: Promise<Column> = import("./LongColumn").then((m) => (longColumn = m.LongColumn));

/**
 * A column of cards where only those near the visible part of the scroller are
 * mounted. A card the user moved from the keyboard, or one asked for through
 * `reveal`, is scrolled to first so it mounts and can take the focus.
 */
export function WindowedCards(props: WindowedCardsProps) {
  return props.tasks.length < WINDOW_FROM ? <AllCards {...props} /> : <LongCards {...props} />;
}

/** The cards a column of `count` mounts for its first screen, and those it adds beyond it. */
export function columnFill(count: number, estimate: number, gap: number): LaneFill {
  const screen = Math.min(count, firstScreenCards(estimate, gap));
  return { screen, beyond: count < WINDOW_FROM ? count - screen : Math.min(count - screen, OVERSCAN) };
}

function LongCards(props: WindowedCardsProps) {
  const [Windowed, setWindowed] = useState<{ column: Column | null }>({ column: longColumn });
  useEffect(() => {
    if (!Windowed.column) void loading.then((column) => setWindowed({ column }));
  }, [Windowed]);
  if (Windowed.column) return <Windowed.column {...props} />;
  // Until the windowed column is there, its first screenful stands in for it.
  return <AllCards {...props} beyondScreen={false} />;
}

function AllCards({ tasks: all, estimate, gap, className, role, label, itemRole, itemClassName, renderCard, beyondScreen }: WindowedCardsProps) {
  const container = useRef<HTMLDivElement>(null);
  // Holding back the cards beyond the first screen, the column stays as tall as all
  // of them would make it, so nothing below it moves and the scroll bar stays true.
  const screen = firstScreenCards(estimate, gap);
  const held = beyondScreen === false && all.length > screen;
  const tasks = held ? all.slice(0, screen) : all;
  const height = held ? all.length * (estimate + gap) - gap : undefined;
  const actions = useCardActions();
  useEffect(
    () =>
      actions.onReveal((taskId) => {
        container.current?.querySelector(`[data-task="${taskId}"]`)?.scrollIntoView({ block: "nearest" });
      }),
    [actions],
  );
  return (
    <div ref={container} className={className} role={role} aria-label={label} style={height === undefined ? undefined : { height }}>
      {tasks.map((task) => (
        <div key={task.id} data-task={task.id} role={itemRole} className={itemClassName}>
          {renderCard(task)}
        </div>
      ))}
    </div>
  );
}
