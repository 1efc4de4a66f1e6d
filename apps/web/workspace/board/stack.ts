/** Where each card of a column starts, from the top of its first card; `tops[n]` ends the last gap. */
export interface Stack {
  tops: number[];
  /** The column's height: every card and the gaps between them. */
  height: number;
  gap: number;
}

export function stackOf(heights: readonly number[], gap: number): Stack {
  const tops = new Array<number>(heights.length + 1);
  let at = 0;
  for (let i = 0; i < heights.length; i++) {
    tops[i] = at;
    at += heights[i]! + gap;
  }
  tops[heights.length] = at;
  return { tops, height: heights.length === 0 ? 0 : at - gap, gap };
}

/** The first index whose card ends below `y`. */
function firstEndingBelow(tops: readonly number[], count: number, y: number): number {
  let low = 0;
  let high = count;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (tops[mid + 1]! <= y) low = mid + 1;
    else high = mid;
  }
  return low;
}

export interface Range {
  start: number;
  end: number;
}

/** Below this many cards a column mounts them all: windowing a short column buys nothing. */
export const WINDOW_FROM = 60;

/** The cards of a column that stand between `from` and `to`, in the column's own pixels; all of a short one. */
export function cardsBetween(stack: Stack, from: number, to: number): Range {
  const count = stack.tops.length - 1;
  if (count < WINDOW_FROM) return { start: 0, end: count };
  if (to <= 0 || from >= stack.height) return { start: 0, end: 0 };
  const first = firstEndingBelow(stack.tops, count, Math.max(0, from));
  const last = firstEndingBelow(stack.tops, count, to);
  return { start: first, end: Math.min(count, last + 1) };
}
