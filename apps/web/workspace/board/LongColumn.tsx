import { measureElement, observeElementRect, useVirtualizer, type Rect, type Virtualizer } from "@tanstack/react-virtual";
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { useShell } from "../shell";
import { useCardActions } from "./actions";
import { firstScreenHeight, OVERSCAN, type WindowedCardsProps } from "./column";
import { afterNextFrame } from "../../core/turns";

/**
 * A long column where only the cards near the visible part of the scroller are
 * mounted. Its own file: the windowing library loads with the first long column.
 */
export function LongColumn({ tasks, scroller, estimate, gap, className, role, label, itemRole, itemClassName, renderCard, beyondScreen }: WindowedCardsProps) {
  const container = useRef<HTMLDivElement>(null);
  const actions = useCardActions();
  const [margin, setMargin] = useState(0);
  // The virtualizer takes hold of the scroller only after the column's first commit:
  // taking hold scrolls it and reads its height, which would force a layout of the
  // whole board in the middle of its first render. Until then the estimates place
  // the cards, and the scroll position is not followed yet.
  const [attached, setAttached] = useState(false);
  // The column may take over from its stand-in after the board was scrolled: the
  // virtualizer starts at the top, so keep where the scroller already stands.
  const scrolledTo = useRef(0);
  // The column's first frame holds only the cards that can be in view; those that
  // stand by beyond its edge join in the frame after (or when the board says so),
  // which keeps the first frame short (a card drawn costs the browser far more than
  // one mounted).
  const [ownStandBy, setStandBy] = useState(false);
  useEffect(() => (beyondScreen === undefined ? afterNextFrame(() => setStandBy(true)) : undefined), [beyondScreen]);
  const standBy = beyondScreen ?? ownStandBy;
  useEffect(() => {
    const scrolling = container.current && scroller(container.current);
    scrolledTo.current = scrolling?.scrollTop ?? 0;
    setAttached(true);
  }, [scroller]);
  // Nothing here is memoised on the virtualizer's functions, which change under it.
  // eslint-disable-next-line react-hooks/incompatible-library
  const virtualizer = useVirtualizer({
    count: tasks.length,
    getScrollElement: () => (attached && container.current ? scroller(container.current) : null),
    estimateSize: () => estimate,
    observeElementRect: observeScrollerRect,
    measureElement: (element, entry, instance) => (entry ? measureElement(element, entry, instance) : knownSize(element, instance, estimate)),
    getItemKey: (index) => tasks[index]!.id,
    gap,
    overscan: standBy ? OVERSCAN : 0,
    scrollMargin: margin,
    // Until the scroller's first resize report (and in layout-less tests) draw a
    // screenful, or a window's height if that is more: the column cannot show more.
    initialRect: { width: 0, height: firstScreenHeight() },
  });

  // Where the column starts inside the scroller's content: the lane head or the
  // view's toolbar stands above it.
  useLayoutEffect(() => {
    const element = container.current;
    const scrolling = element && scroller(element);
    if (!element || !scrolling) return;
    const measure = () =>
      setMargin(Math.max(0, Math.round(element.getBoundingClientRect().top - scrolling.getBoundingClientRect().top + scrolling.scrollTop)));
    // The observer's first report comes after the browser's own layout, before the
    // first paint; measuring here at once would force that layout early.
    if (typeof ResizeObserver === "undefined") return measure();
    const observer = new ResizeObserver(measure);
    observer.observe(scrolling);
    return () => observer.disconnect();
  }, [scroller]);

  useLayoutEffect(() => {
    if (attached && scrolledTo.current > 0) virtualizer.scrollToOffset(scrolledTo.current);
  }, [virtualizer, attached]);

  const indexOf = useRef((taskId: number) => tasks.findIndex((task) => task.id === taskId));
  indexOf.current = (taskId: number) => tasks.findIndex((task) => task.id === taskId);

  // A keyboard move lands with the next snapshot: bring the moved card in so it mounts.
  useLayoutEffect(() => {
    const wanted = actions.wanted();
    const index = wanted === null ? -1 : indexOf.current(wanted);
    if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
  }, [actions, tasks, virtualizer, attached]);

  // A task just created may stand far down the column: scroll to it so it mounts
  // and the screen can highlight it.
  const { freshTask } = useShell();
  useLayoutEffect(() => {
    const index = freshTask === null ? -1 : indexOf.current(freshTask);
    if (index >= 0) virtualizer.scrollToIndex(index, { align: "auto" });
  }, [freshTask, virtualizer, attached]);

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

/**
 * A card's size as mounted, before its resize observation reports it: the size it last
 * had, or the estimate. Reading it from the element would force a layout of the whole
 * board in the middle of its first render.
 */
function knownSize(element: Element, instance: Virtualizer<HTMLElement, Element>, estimate: number): number {
  const key = Number((element as HTMLElement).dataset.task);
  return instance.itemSizeCache.get(key) ?? estimate;
}

/**
 * The scroller's size from its resize reports alone: the first comes after the
 * browser's own layout, before the first paint, so reading the size there costs
 * nothing. Until then the initial rectangle stands in.
 */
function observeScrollerRect(instance: Virtualizer<HTMLElement, Element>, report: (rect: Rect) => void) {
  const element = instance.scrollElement;
  const ResizeReports = instance.targetWindow?.ResizeObserver;
  if (!element || !ResizeReports) return observeElementRect(instance, report);
  const observer = new ResizeReports(() => report({ width: element.clientWidth, height: element.clientHeight }));
  observer.observe(element);
  return () => observer.disconnect();
}
