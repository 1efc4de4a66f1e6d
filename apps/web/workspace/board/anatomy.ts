import { assigneesOf, type Task } from "../../core/records";
import { SHOWN_ASSIGNEES } from "./card";

// A card's rows and their heights as board.css draws them, so a column knows how tall
// every card is without laying one out. A card is given the rows counted for it (the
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

// Text and chip widths, generous so that what is said to fit on one line does.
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

/** A task title's lines on a card whose text is `width` wide: one, or two and cut after the second. */
export function titleLines(title: string, width: number): 1 | 2 {
  return title.length * TITLE_CHAR <= width ? 1 : 2;
}

/** An icon with a count or a date of `chars` characters beside it. */
const counted = (chars: number) => META_ICON + chars * META_CHAR + META_GAP;
const digits = (n: number) => (n < 10 ? 1 : n < 100 ? 2 : String(n).length);

function doneChecks(checks: Task["checks"]): number {
  let done = 0;
  for (const check of checks) if (check.done) done++;
  return done;
}

/** The meta row on one line: due date, comment count, checklist count and assignee chips, summed in place. */
function metaWidth(task: Task, comments: number, today: string): number {
  let width = 0;
  // "Today", or "Mar 5" read off the Day string.
  if (task.due) width += counted(task.due === today ? 5 : task.due.length === 10 ? (task.due[8] === "0" ? 5 : 6) : task.due.length);
  if (comments > 0) width += counted(digits(comments));
  if (task.checks.length > 0) width += counted(digits(doneChecks(task.checks)) + 1 + digits(task.checks.length));
  const people = Math.max(1, assigneesOf(task).length);
  return width + CHIP + (Math.min(people, SHOWN_ASSIGNEES) - (people > SHOWN_ASSIGNEES ? 0 : 1)) * CHIP_STEP;
}

/** The cover's height on a card with `inner` pixels for its content; 0 without one, and always on the List. */
function coverOf(task: Task, list: boolean, inner: number): number {
  return !list && typeof task.art === "string" && task.art !== "" ? Math.round(Math.min(CARD.coverMax, inner / CARD.coverRatio)) : 0;
}

/** The card's height from its rows: those counted, the cover, the badges, the checklist bar, with a gap between each. */
function heightOf(task: Task, list: boolean, lines: 1 | 2, meta: 1 | 2, cover: number): number {
  const sync = typeof task.sync === "string" && task.sync !== "" && task.sync !== "synced";
  let height = CARD.frame + CARD.top;
  height += CARD.rowGap + lines * CARD.titleLine;
  height += CARD.rowGap + CARD.metaRule + meta * CARD.metaLine + (meta - 1) * CARD.metaLineGap;
  if (cover) height += CARD.rowGap + cover;
  if (list || task.tag !== "" || sync) height += CARD.rowGap + CARD.badges;
  if (!list && task.checks.length > 0) height += CARD.rowGap + CARD.bar;
  return height;
}

/** The rows of a stacked card `width` pixels wide, and its height; the List's have no cover or bar, and always badges. */
export function cardShape(task: Task, comments: number, today: string, list: boolean, width: number): CardShape {
  const inner = Math.max(0, width - CARD.sides);
  const cover = coverOf(task, list, inner);
  const lines = titleLines(task.title, inner);
  const meta: 1 | 2 = metaWidth(task, comments, today) <= inner ? 1 : 2;
  return { titleLines: lines, metaLines: meta, cover, height: heightOf(task, list, lines, meta, cover) };
}

/** `cardShape`'s height alone, for the many cards a column counts without showing them. */
export function cardHeight(task: Task, comments: number, today: string, list: boolean, width: number): number {
  const inner = Math.max(0, width - CARD.sides);
  return heightOf(task, list, titleLines(task.title, inner), metaWidth(task, comments, today) <= inner ? 1 : 2, coverOf(task, list, inner));
}

/**
 * Shapes by task for one card width and one snapshot's lookups, kept while a task stays
 * the same record (the snapshot cache keeps unchanged ones), so a refresh shapes only
 * the tasks that changed.
 */
export function shapeCache(width: number, comments: ReadonlyMap<number, number>, today: string, list: boolean) {
  const shapes = new Map<number, { task: Task; shape: CardShape }>();
  return (task: Task): CardShape => {
    const known = shapes.get(task.id);
    if (known?.task === task) return known.shape;
    const shape = cardShape(task, comments.get(task.id) ?? 0, today, list, width);
    shapes.set(task.id, { task, shape });
    return shape;
  };
}
