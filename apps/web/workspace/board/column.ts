import type { ReactNode } from "react";
import type { Task } from "../shell";

/** The height drawn before the first layout, in pixels: about one screen. */
export const FIRST_SCREEN = 900;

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
}
