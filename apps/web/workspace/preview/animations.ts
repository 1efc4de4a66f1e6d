/**
 * Settles once every animation running on the element has ended, finished or
 * cancelled; null when none runs, so the caller can go on at once. Reading
 * getAnimations() flushes pending style changes, so an animation that a class
 * set just before starts is already in the list.
 */
export function animationsEnded(element: Element): Promise<void> | null {
  const running = typeof element.getAnimations === "function" ? element.getAnimations() : [];
  if (running.length === 0) return null;
  // A cancelled animation rejects its `finished` promise; that still counts as ended.
  return Promise.allSettled(running.map((animation) => animation.finished)).then(() => undefined);
}
