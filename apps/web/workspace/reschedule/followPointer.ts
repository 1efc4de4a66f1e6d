/** A press that moves less than this is still a click: hands wobble a little. */
export const DRAG_THRESHOLD_PX = 4;

export interface Point {
  readonly x: number;
  readonly y: number;
}

export interface DragSteps {
  /** The pointer moved past the threshold, or on since (or `scroller` scrolled under it). */
  move(point: Point): void;
  /** Released after a drag. */
  drop(point: Point): void;
  /** The drag is over: dropped, cancelled with Escape, or taken by the platform. */
  end(): void;
}

/**
 * Follows the pointer of a press until it is released. Until it moves past the
 * threshold nothing happens and the press stays a click; after a drag the click
 * that the release produces is swallowed, wherever it lands. Escape cancels.
 * Returns the function that stops following at once, for a view that goes away
 * mid-drag: no release click is then on its way, so none is swallowed.
 */
export function followPointer(press: { pointerId: number; clientX: number; clientY: number }, steps: DragSteps, scroller?: HTMLElement | null): () => void {
  let dragging = false;
  let last: Point = { x: press.clientX, y: press.clientY };

  const onMove = (event: PointerEvent) => {
    if (event.pointerId !== press.pointerId) return;
    last = { x: event.clientX, y: event.clientY };
    if (!dragging && Math.hypot(last.x - press.clientX, last.y - press.clientY) < DRAG_THRESHOLD_PX) return;
    dragging = true;
    steps.move(last);
  };
  const onUp = (event: PointerEvent) => {
    if (event.pointerId !== press.pointerId) return;
    const dropped = dragging;
    stop(true);
    if (dropped) steps.drop({ x: event.clientX, y: event.clientY });
  };
  // The platform took the pointer (a touch turned into a scroll): no click follows.
  const onCancel = (event: PointerEvent) => {
    if (event.pointerId === press.pointerId) stop(false);
  };
  // Capturing on the window: the shell's own Escape (which closes dialogs and clears the toast) must not see it.
  const onKey = (event: KeyboardEvent) => {
    if (event.key !== "Escape") return;
    event.preventDefault();
    event.stopPropagation();
    // The button is still down: its release clicks.
    stop(true);
  };
  const onScroll = () => {
    if (dragging) steps.move(last);
  };

  function stop(releaseClicks: boolean) {
    window.removeEventListener("pointermove", onMove);
    window.removeEventListener("pointerup", onUp);
    window.removeEventListener("pointercancel", onCancel);
    window.removeEventListener("keydown", onKey, true);
    scroller?.removeEventListener("scroll", onScroll);
    if (dragging && releaseClicks) swallowNextClick();
    dragging = false;
    steps.end();
  }

  window.addEventListener("pointermove", onMove);
  window.addEventListener("pointerup", onUp);
  window.addEventListener("pointercancel", onCancel);
  window.addEventListener("keydown", onKey, true);
  scroller?.addEventListener("scroll", onScroll);
  return () => stop(false);
}

// The release of a drag still clicks whatever lies under it, which would open a task.
// The next press forgets the swallow, so a drag that ended without a click leaves none behind.
function swallowNextClick() {
  const onClick = (event: MouseEvent) => {
    event.preventDefault();
    event.stopPropagation();
    forget();
  };
  const forget = () => {
    window.removeEventListener("click", onClick, true);
    window.removeEventListener("pointerdown", forget, true);
  };
  window.addEventListener("click", onClick, true);
  window.addEventListener("pointerdown", forget, true);
}
