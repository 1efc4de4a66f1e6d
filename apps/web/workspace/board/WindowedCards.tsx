import { useVirtualizer } from "@tanstack/react-virtual";
import { useEffect, useLayoutEffect, useRef, useState, type ReactNode } from "react";
import { useShell, type Task } from "../shell";
import { useCardActions } from "./actions";

/** Below this many cards every card is mounted: windowing a short column buys nothing. */
export const WINDOW_FROM = 60;

export interface WindowedCardsProps {
  tasks: readonly Task[];
  /** The closest element that scrolls the column vertically. */
  scroller(container: HTMLElement): HTMLElement | null;
  /** A card's expected height before it is measured, gap excluded. */
  estimate: number;
  gap: number;
  className: string;
  role?: "list";
  label?: string;
  itemRole?: "listitem";
  itemClassName?: string;
  renderCard(task: Task): ReactNode;
}

/**
 * A column of cards where only those near the visible part of the scroller are
 * mounted. A card the user moved from the keyboard, or one asked for through
 * `reveal`, is scrolled to first so it mounts and can take the focus.
 */
export function WindowedCards(props: WindowedCardsProps) {
  return props.tasks.length < WINDOW_FROM ? <AllCards {...props} /> : <SomeCards {...props} />;
}

function AllCards({ tasks, className, role, label, itemRole, itemClassName, renderCard }: WindowedCardsProps) {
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
    <div ref={container} className={className} role={role} aria-label={label}>
      {tasks.map((task) => (
        <div key={task.id} data-task={task.id} role={itemRole} className={itemClassName}>
          {renderCard(task)}
        </div>
      ))}
    </div>
  );
}

function SomeCards({ tasks, scroller, estimate, gap, className, role, label, itemRole, itemClassName, renderCard }: WindowedCardsProps) {
  const container = useRef<HTMLDivElement>(null);
  const actions = useCardActions();
  const [margin, setMargin] = useState(0);
  // Nothing here is memoised on the virtualizer's functions, which change under it.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer({
    count: tasks.length,
    getScrollElement: () => (container.current ? scroller(container.current) : null),
    estimateSize: () => estimate,
    getItemKey: (index) => tasks[index]!.id,
    gap,
    overscan: 6,
    scrollMargin: margin,
    // Before the first layout (and in layout-less tests) draw a screenful.
    initialRect: { width: 0, height: 900 },
  });

  // Where the column starts inside the scroller's content: the lane head or the
  // view's toolbar stands above it.
  useLayoutEffect(() => {
    const element = container.current;
    const scrolling = element && scroller(element);
    if (!element || !scrolling) return;
    const measure = () =>
      setMargin(Math.max(0, Math.round(element.getBoundingClientRect().top - scrolling.getBoundingClientRect().top + scrolling.scrollTop)));
    measure();
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(measure);
    observer.observe(scrolling);
    return () => observer.disconnect();
  }, [scroller]);

  const indexOf = useRef((taskId: number) => tasks.findIndex((task) => task.id === taskId));
  indexOf.current = (taskId: number) => tasks.findIndex((task) => task.id === taskId);

  // A keyboard move lands with the next snapshot: bring the moved card in so it mounts.
  useLayoutEffect(() => {
    const wanted = actions.wanted();
    const index = wanted === null ? -1 : indexOf.current(wanted);
    if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
  }, [actions, tasks, virtualizer]);

  // A task just created may stand far down the column: scroll to it so it mounts
  // and the screen can highlight it.
  const { freshTask } = useShell();
  useLayoutEffect(() => {
    const index = freshTask === null ? -1 : indexOf.current(freshTask);
    if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
  }, [freshTask, virtualizer]);

  useEffect(
    () =>
      actions.onReveal((taskId) => {
        const index = indexOf.current(taskId);
        if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
      }),
    [actions, virtualizer],
  );

  const items = virtualizer.getVirtualItems();
  const offset = items[0] ? items[0].start - margin : 0;
  return (
    <div ref={container} className={`${className} cards-windowed`} style={{ height: virtualizer.getTotalSize() }}>
      <div className="cards-window" role={role} aria-label={label} style={{ transform: `translateY(${offset}px)`, gap }}>
        {items.map((item) => {
          const task = tasks[item.index]!;
          return (
            <div
              key={item.key}
              ref={virtualizer.measureElement}
              data-index={item.index}
              data-task={task.id}
              role={itemRole}
              // Screen readers still hear the whole length and each card's place in it.
              aria-setsize={itemRole ? tasks.length : undefined}
              aria-posinset={itemRole ? item.index + 1 : undefined}
              className={itemClassName}
            >
              {renderCard(task)}
            </div>
          );
        })}
      </div>
    </div>
  );
}
