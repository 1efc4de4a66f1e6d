import type { ReactNode } from "react";
import type { Task } from "../shell";

/** The height drawn before the first layout, in pixels: about one screen. */
const FIRST_SCREEN = 900;

/** Cards a long column keeps mounted beyond each edge of its visible part. */
export const OVERSCAN = 6;

/** The height a column can show before its first layout: a screen, or the window's if more. */
export function firstScreenHeight(): number {
  return Math.max(FIRST_SCREEN, window.innerHeight);
}

/** How many cards of a column can be in view before its first layout. */
export function firstScreenCards(estimate: number, gap: number): number {
  return Math.ceil(firstScreenHeight() / (estimate + gap));
}

export interface WindowedCardsProps {
  tasks: readonly Task[];
  /** The closest element that scrolls the column vertically. */
  scroller(container: HTMLElement): HTMLElement | null;
  /** A card's expected height before it is measured, gap excluded. */
  estimate: number;
  gap: number;
  className: string;
  role?: "list";
  label?: string;
  itemRole?: "listitem";
  itemClassName?: string;
  renderCard(task: Task): ReactNode;
  /**
   * Whether the cards beyond the first screen may mount. Without it a long column
   * adds them in the frame after its first, and a short one mounts them at once.
   */
  beyondScreen?: boolean;
}
