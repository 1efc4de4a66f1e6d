import { useEffect, useRef, useState } from "react";
import { useCardActions } from "./actions";
import { FIRST_SCREEN, type WindowedCardsProps } from "./column";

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

function LongCards(props: WindowedCardsProps) {
  const [Windowed, setWindowed] = useState<{ column: Column | null }>({ column: longColumn });
  useEffect(() => {
    if (!Windowed.column) void loading.then((column) => setWindowed({ column }));
  }, [Windowed]);
  if (Windowed.column) return <Windowed.column {...props} />;
  // Until the windowed column is there, its first screenful stands in for it, as
  // tall as the whole column so the scroll bar and an early scroll stay true.
  const step = props.estimate + props.gap;
  const firstScreen = props.tasks.slice(0, Math.ceil(FIRST_SCREEN / step));
  return <AllCards {...props} tasks={firstScreen} height={props.tasks.length * step - props.gap} />;
}

function AllCards({ tasks, className, role, label, itemRole, itemClassName, renderCard, height }: WindowedCardsProps & { height?: number }) {
  const container = useRef<HTMLDivElement>(null);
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
