import { useEffect, useLayoutEffect, useState } from "react";
import { useLatest } from "../../shared/useLatest";

/** The part of a scroller's content in view, and the width of the columns of cards inside it. */
export interface Viewport {
  top: number;
  height: number;
  /** A column's width, as its cards are laid out. */
  width: number;
  /** Whether the sizes are the view's own, read as it mounted, rather than assumed. */
  measured: boolean;
}

/**
 * The scroll position is followed in steps of this many pixels: a view mounts the
 * cards of a band this much taller than the screen on each side, so moving within
 * a step shows no edge and renders nothing.
 */
export const SCROLL_STEP = 200;

/** What a view assumes before the first layout report: the window's height, a lane's width. */
const BEFORE_LAYOUT = { top: 0, height: 900, width: 240, measured: false };

/** An element's content box, as a resize observer reports it; 0 where nothing is laid out. */
function contentBox(element: HTMLElement): { width: number; height: number } {
  const style = getComputedStyle(element);
  const px = (value: string) => parseFloat(value) || 0;
  return {
    width: Math.max(0, element.clientWidth - px(style.paddingLeft) - px(style.paddingRight)),
    height: Math.max(0, element.clientHeight - px(style.paddingTop) - px(style.paddingBottom)),
  };
}

/** The sizes a view last had, kept across its mounts: a view shown again starts from them. */
export class KeptSizes {
  width = 0;
  height = 0;

  note(width: number, height: number): void {
    this.width = width;
    this.height = height;
  }
}

/**
 * One scroll subscription and one resize observation for a whole view. Sizes come from
 * the observer's reports, which arrive after the browser's own layout, and the scroll
 * handler reads the position alone; only a view's first mount, with no `kept` sizes yet,
 * reads its own before its first frame.
 */
export function useViewport(scroller: HTMLElement | null, column: HTMLElement | null, kept?: KeptSizes): Viewport {
  const [viewport, setViewport] = useState<Viewport>(() =>
    kept && kept.width > 0
      ? { top: 0, height: kept.height, width: kept.width, measured: true }
      : { ...BEFORE_LAYOUT, height: window.innerHeight || BEFORE_LAYOUT.height },
  );

  // Read once as the view first mounts, before its first frame: cards are laid out for
  // their real width from the start, not for an assumed one and then all of them again.
  const { measured } = viewport;
  useLayoutEffect(() => {
    if (!scroller || !column || measured) return;
    const height = contentBox(scroller).height;
    const width = contentBox(column).width;
    // Measuring before the paint is what a layout effect's state update is for.
    // eslint-disable-next-line react-hooks/set-state-in-effect
    setViewport((was) => ({ top: was.top, height: height || was.height, width: width || was.width, measured: true }));
  }, [scroller, column, measured]);

  useEffect(() => {
    if (kept && measured) kept.note(viewport.width, viewport.height);
  }, [kept, measured, viewport.width, viewport.height]);

  useEffect(() => {
    if (!scroller) return;
    const onScroll = () => {
      const top = Math.floor(scroller.scrollTop / SCROLL_STEP) * SCROLL_STEP;
      setViewport((was) => (was.top === top ? was : { ...was, top }));
    };
    scroller.addEventListener("scroll", onScroll, { passive: true });
    return () => scroller.removeEventListener("scroll", onScroll);
  }, [scroller]);

  useEffect(() => {
    if (!scroller || typeof ResizeObserver === "undefined") return;
    // The first report also gives where the scroller already stands (a view that takes
    // over a scrolled area): read then, after the browser's own layout, it costs nothing.
    let first = true;
    const observer = new ResizeObserver((entries) => {
      const top = first ? Math.floor(scroller.scrollTop / SCROLL_STEP) * SCROLL_STEP : null;
      first = false;
      setViewport((was) => {
        let { height, width } = was;
        for (const entry of entries) {
          if (entry.target === scroller) height = entry.contentRect.height;
          else width = entry.contentRect.width;
        }
        const at = top ?? was.top;
        return height === was.height && width === was.width && at === was.top ? was : { top: at, height, width, measured: was.measured };
      });
    });
    observer.observe(scroller);
    if (column) observer.observe(column);
    return () => observer.disconnect();
  }, [scroller, column]);

  return viewport;
}

/** Where to scroll to bring a card to the top of the view (below any sticky head), and where the card ends. */
export interface Place {
  top: number;
  bottom: number;
}

/**
 * A card moved from the keyboard, or one just created, may land far from what is in
 * view: scroll to it so it mounts (and takes the focus, or its highlight). Runs when
 * `cards` (the view's columns) or `ids` change, never while the user scrolls.
 */
export function useScrollToCard(scroller: HTMLElement | null, viewport: Viewport, locate: (taskId: number) => Place | null, ids: readonly (number | null)[], cards: unknown) {
  const scroll = useLatest({
    to: (taskId: number | null) => {
      const place = taskId === null ? null : locate(taskId);
      if (scroller && place && (place.top < viewport.top || place.bottom > viewport.top + viewport.height)) scroller.scrollTo({ top: place.top });
    },
  });
  const [moved = null, fresh = null] = ids;
  useLayoutEffect(() => {
    scroll.to(moved);
    scroll.to(fresh);
  }, [cards, moved, fresh, scroll]);
}
