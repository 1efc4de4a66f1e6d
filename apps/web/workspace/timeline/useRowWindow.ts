import { useEffect, useState, type RefObject, type UIEvent } from "react";

/** Rows drawn above and below the visible ones, so a quick scroll shows no gap. */
const OVERSCAN = 8;
/** Rows drawn before the region has a height (first paint, or a layout-less test). */
const INITIAL_ROWS = 24;

/**
 * The slice of a long list of fixed-height rows that the scrolling region shows.
 * Only row counts are state, so scrolling within a row re-renders nothing.
 */
export function useRowWindow(region: RefObject<HTMLElement | null>, count: number, rowHeight: number, headHeight: number) {
  const [first, setFirst] = useState(0);
  const [visible, setVisible] = useState(INITIAL_ROWS);

  useEffect(() => {
    const element = region.current;
    if (!element || typeof ResizeObserver === "undefined") return;
    // The observer reports the first size as soon as it starts watching.
    const observer = new ResizeObserver(() => setVisible(Math.max(1, Math.ceil(element.clientHeight / rowHeight))));
    observer.observe(element);
    return () => observer.disconnect();
  }, [region, rowHeight]);

  const onScroll = (event: UIEvent<HTMLElement>) => {
    setFirst(Math.floor(Math.max(0, event.currentTarget.scrollTop - headHeight) / rowHeight));
  };

  const start = Math.min(count, Math.max(0, first - OVERSCAN));
  const end = Math.min(count, first + visible + OVERSCAN);
  return { start, end, onScroll };
}
