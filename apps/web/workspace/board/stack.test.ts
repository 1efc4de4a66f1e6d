import { describe, expect, it } from "vitest";
import { cardsBetween, stackOf, WINDOW_FROM } from "./stack";

describe("a stack of cards", () => {
  it("places each card below the last with the gap between", () => {
    expect(stackOf([100, 50, 80], 10)).toEqual({ tops: [0, 110, 170, 260], height: 250, gap: 10 });
    expect(stackOf([], 10)).toEqual({ tops: [0], height: 0, gap: 10 });
  });

  // Cards of 90 px with gaps of 10: card i spans [100 i, 100 i + 90).
  const stack = stackOf(Array(WINDOW_FROM + 10).fill(90), 10);
  const last = WINDOW_FROM + 10;
  it.each([
    ["the first screen", 0, 250, { start: 0, end: 3 }],
    ["cards cut by both edges", 150, 450, { start: 1, end: 5 }],
    ["from the card above a gap at the top edge", 195, 300, { start: 1, end: 4 }],
    ["up to the end", 100 * last - 150, 100 * last + 2000, { start: last - 2, end: last }],
    ["nothing above the column", -500, -10, { start: 0, end: 0 }],
    ["nothing below the column", 100 * last, 100 * last + 500, { start: 0, end: 0 }],
    ["a band reaching in from above", -500, 50, { start: 0, end: 1 }],
  ])("mounts %s", (_, from, to, range) => {
    expect(cardsBetween(stack, from, to)).toEqual(range);
  });

  it.each([0, 1, WINDOW_FROM - 1])("mounts every card of a column of %i", (count) => {
    expect(cardsBetween(stackOf(Array(count).fill(90), 10), 5000, 5900)).toEqual({ start: 0, end: count });
  });
});
