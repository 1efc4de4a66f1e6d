import type { FocusEvent } from "react";

/** Room left between a lane's sticky head and the card brought out from under it. */
const CLEARANCE_PX = 8;

/**
 * How far to scroll the board up so a card's top stands clear of its lane's head:
 * 0 when it already does. Rounded, so a fraction of a pixel never scrolls.
 */
export function scrollToClear(cardTop: number, headBottom: number, clearance = CLEARANCE_PX): number {
  const under = headBottom + clearance - cardTop;
  return under > clearance ? -Math.ceil(under) : 0;
}

/**
 * The browser scrolls a focused control into view only as far as the control itself,
 * so a card's lower button could come to rest under the lane's sticky head with the
 * card's top row hidden. After the browser's own scroll, the board makes up the rest.
 */
export function keepFocusedCardClearOfHead(event: FocusEvent<HTMLElement>): void {
  const board = event.currentTarget;
  const target = event.target as Element;
  // Only for the keyboard: under a pointer the board must not move between the clicks of a double click.
  if (!target.matches?.(":focus-visible")) return;
  const card = target.closest?.(".card-shell");
  const head = card?.closest(".lane")?.querySelector(".lane-head");
  if (!card || !head) return;
  requestAnimationFrame(() => {
    if (!card.isConnected || !card.contains(document.activeElement)) return;
    const delta = scrollToClear(card.getBoundingClientRect().top, head.getBoundingClientRect().bottom);
    if (delta !== 0) board.scrollTop += delta;
  });
}
