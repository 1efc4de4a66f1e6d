import { useEffect, type RefObject } from "react";

export const FRESH_CLASS = "fresh";

/**
 * Brings a task that was just created into view and highlights it briefly, once.
 * Each view marks the element of a task with `data-task-id`.
 */
export function useFreshTask(area: RefObject<HTMLElement | null>, taskId: number | null, done: () => void): void {
  useEffect(() => {
    if (taskId === null) return;
    done();
    const element = area.current?.querySelector<HTMLElement>(`[data-task-id="${taskId}"]`);
    if (!element) return;
    // Not every engine the tests run in lays out pages.
    element.scrollIntoView?.({ block: "nearest", inline: "nearest" });
    element.classList.add(FRESH_CLASS);
    element.addEventListener("animationend", () => element.classList.remove(FRESH_CLASS), { once: true });
  }, [area, taskId, done]);
}
