import type { Task } from "../../core/records";
import { SHOWN_ASSIGNEES } from "./card";

// A card's rows and their heights as board.css draws them, so a column knows how tall
// every card is without laying one out. A card states the rows it was given (the
// title's lines, the meta row's lines, the cover's height), so it is as tall as said.
export const CARD = {
  /** Border and padding above and below, and left and right. */
  frame: 2 + 12 + 11,
  sides: 2 + 13 + 13,
  rowGap: 9,
  top: 18,
  titleLine: 20,
  badges: 22,
  bar: 4,
  /** The rule above the meta row and its padding, then each line of chips and counts. */
  metaRule: 10,
  metaLine: 25,
  metaLineGap: 6,
  coverRatio: 2.4,
  coverMax: 154,
} as const;

/** A List row on a wide window: one line of four columns. */
export const LIST_ROW = 56;

/** Text widths, generous so a title said to fit on one line does. */
const TITLE_CHAR = 8.2;
const META_CHAR = 7;
const META_ICON = 17;
const META_GAP = 11;
const CHIP = 25;
const CHIP_STEP = 20;

export interface CardShape {
  titleLines: 1 | 2;
  metaLines: 1 | 2;
  /** The cover's height in pixels, 0 without one. */
  cover: number;
  height: number;
}

export interface CardFacts {
  task: Task;
  comments: number;
  today: string;
  /** The List leaves out the cover and the bar and always has badges (the status chip). */
  list: boolean;
}

/** A task title's lines on a card whose text is `width` wide: one, or two and cut after the second. */
export function titleLines(title: string, width: number): 1 | 2 {
  return title.length * TITLE_CHAR <= width ? 1 : 2;
}

/** The meta row's width on one line: due date, comment count, checklist count, assignee chips. */
export function metaWidth({ task, comments, today }: CardFacts): number {
  // Summed in place: a board counts this for every card.
  let width = 0;
  let gaps = 0;
  if (task.due) {
    width += META_ICON + dueChars(task.due, today) * META_CHAR;
    gaps++;
  }
  if (comments > 0) {
    width += META_ICON + String(comments).length * META_CHAR;
    gaps++;
  }
  const total = task.checks.length;
  if (total > 0) {
    let done = 0;
    for (const check of task.checks) if (check.done) done++;
    width += META_ICON + (String(done).length + 1 + String(total).length) * META_CHAR;
    gaps++;
  }
  const people = Math.max(1, assigneeCount(task));
  const chips = Math.min(people, SHOWN_ASSIGNEES) + (people > SHOWN_ASSIGNEES ? 1 : 0);
  return width + CHIP + (chips - 1) * CHIP_STEP + gaps * META_GAP;
}

/** The length of the due date's label, "Today" or "Mar 5", read off the Day string: a board counts it for every card. */
function dueChars(due: string, today: string): number {
  if (due === today) return 5;
  return due.length === 10 ? (due[8] === "0" ? 5 : 6) : due.length;
}

function assigneeCount(task: Task): number {
  if (Array.isArray(task.assignees)) return task.assignees.length;
  return task.assignee == null ? 0 : 1;
}

function coverHeight(width: number): number {
  return Math.round(Math.min(CARD.coverMax, width / CARD.coverRatio));
}

/**
 * Shapes by task for one card width and one snapshot's lookups: the snapshot cache keeps
 * an unchanged task the same object, so a refresh shapes only the tasks that changed.
 */
export function shapeCache(width: number, comments: ReadonlyMap<number, number>, today: string, list: boolean) {
  const shapes = new Map<number, { task: Task; shape: CardShape }>();
  return (task: Task): CardShape => {
    const known = shapes.get(task.id);
    if (known?.task === task) return known.shape;
    const shape = cardShape({ task, comments: comments.get(task.id) ?? 0, today, list }, width);
    shapes.set(task.id, { task, shape });
    return shape;
  };
}

/** The rows of a stacked card `width` pixels wide, and its height. */
export function cardShape(facts: CardFacts, width: number): CardShape {
  const { task, list } = facts;
  const inner = Math.max(0, width - CARD.sides);
  const art = !list && typeof task.art === "string" && task.art !== "";
  const sync = typeof task.sync === "string" && task.sync !== "" && task.sync !== "synced";
  const badges = list || task.tag !== "" || sync;
  const bar = !list && task.checks.length > 0;
  // The issue marker and the flag share the top row with the key; the title has the width.
  const lines = titleLines(task.title, inner);
  const meta: 1 | 2 = metaWidth(facts) <= inner ? 1 : 2;
  const cover = art ? coverHeight(inner) : 0;
  const rows = [CARD.top, lines * CARD.titleLine, CARD.metaRule + meta * CARD.metaLine + (meta - 1) * CARD.metaLineGap];
  if (cover) rows.push(cover);
  if (badges) rows.push(CARD.badges);
  if (bar) rows.push(CARD.bar);
  const height = CARD.frame + rows.reduce((sum, row) => sum + row, 0) + (rows.length - 1) * CARD.rowGap;
  return { titleLines: lines, metaLines: meta, cover, height };
}
