import { useEffect, type RefObject } from "react";

export const FRESH_CLASS = "fresh";
const MAX_FRAMES = 30;

/**
 * Brings a task that was just created into view and highlights it briefly, once.
 * Each view marks the element of a task with `data-task-id`.
 */
export function useFreshTask(area: RefObject<HTMLElement | null>, taskId: number | null, done: () => void): void {
  useEffect(() => {
    if (taskId === null) return;
    done();
    // A windowed column mounts the card a frame or two after it scrolled to it, so
    // look again for a few frames. Not cancelled by `done`: that only clears the id.
    let frames = 0;
    const look = () => {
      const element = area.current?.querySelector<HTMLElement>(`[data-task-id="${taskId}"]`);
      if (!element) {
        if (area.current && ++frames < MAX_FRAMES && typeof requestAnimationFrame === "function") requestAnimationFrame(look);
        return;
      }
      // Not every engine the tests run in lays out pages.
      element.scrollIntoView?.({ block: "nearest", inline: "nearest" });
      element.classList.add(FRESH_CLASS);
      element.addEventListener("animationend", () => element.classList.remove(FRESH_CLASS), { once: true });
    };
    look();
  }, [area, taskId, done]);
}
