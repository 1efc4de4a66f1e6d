import { createContext, useContext, useLayoutEffect, useMemo, useRef, type DragEvent } from "react";
import type { Status } from "../../core/records";
import type { Task } from "../shell";

/** What a card can do; one stable object per view, so memoised cards never re-render for it. */
export interface CardActions {
  open(task: Task, clickCount: number): void;
  dragStart(task: Task, event: DragEvent): void;
  move(task: Task, status: Status): void;
  /** True once for the card that should take the focus when it appears (after a keyboard move). */
  claimFocus(taskId: number): boolean;
  /** The card a view should scroll into view so it can mount, or null. */
  wanted(): number | null;
}

export interface ViewOperations {
  openTask(task: Task, clickCount: number): void;
  cancelPendingClick(): void;
  moveTask(task: Task, status: Status): void;
}

/** How long after a keyboard move the moved card may still take the focus when it appears. */
const FOCUS_CLAIM_MS = 10_000;

export const CardActionsContext = createContext<CardActions | null>(null);

export function useCardActions(): CardActions {
  const actions = useContext(CardActionsContext);
  if (!actions) throw new Error("Task cards are rendered inside a board or list.");
  return actions;
}

// A view's operations may be fresh functions on every render; reading them through a
// ref keeps the actions object the same for the view's lifetime.
export function useStableCardActions(operations: ViewOperations): CardActions {
  const latest = useRef(operations);
  useLayoutEffect(() => {
    latest.current = operations;
  });
  // A move that never lands (refused, or sent to the editor) must not pull the
  // focus to its card much later, when a filter change happens to remount it.
  const focusTarget = useRef<{ id: number; until: number } | null>(null);
  return useMemo<CardActions>(() => {
    return {
      open: (task, clickCount) => latest.current.openTask(task, clickCount),
      dragStart: (task, event) => {
        latest.current.cancelPendingClick();
        event.dataTransfer.setData("text/plain", String(task.id));
        event.dataTransfer.effectAllowed = "move";
      },
      move: (task, status) => {
        focusTarget.current = { id: task.id, until: Date.now() + FOCUS_CLAIM_MS };
        latest.current.moveTask(task, status);
      },
      claimFocus: (taskId) => {
        const target = focusTarget.current;
        if (target?.id !== taskId) return false;
        focusTarget.current = null;
        return Date.now() <= target.until;
      },
      wanted: () => {
        const target = focusTarget.current;
        return target && Date.now() <= target.until ? target.id : null;
      },
    };
  }, []);
}
