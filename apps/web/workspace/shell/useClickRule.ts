import { useEffect, useRef } from "react";
import type { Task } from "./types";

/** How long a single click waits for a second one before it opens the preview. */
export const CLICK_DELAY_MS = 300;

export interface ClickRule {
  /** A click on a task, with the click count the platform reported (0 for the keyboard). */
  openTask(task: Task, clickCount: number): void;
  cancelPendingClick(): void;
}

/**
 * A double click opens the editor and never shows the preview; a single click
 * shows the preview after the click delay; a viewer and the keyboard get the
 * preview at once.
 */
export function useClickRule(isViewer: boolean, open: { preview(task: Task): void; editor(task: Task): void }): ClickRule {
  const pending = useRef<{ task: number; timer: ReturnType<typeof setTimeout> } | null>(null);

  const cancelPendingClick = () => {
    if (pending.current) clearTimeout(pending.current.timer);
    pending.current = null;
  };

  useEffect(() => () => cancelPendingClick(), []);

  return {
    cancelPendingClick,
    openTask(task, clickCount) {
      const repeat = clickCount > 0 && pending.current?.task === task.id;
      cancelPendingClick();
      if (repeat && !isViewer) return open.editor(task);
      if (clickCount === 0 || isViewer) return open.preview(task);
      pending.current = { task: task.id, timer: setTimeout(() => open.preview(task), CLICK_DELAY_MS) };
    },
  };
}
