import { describe, expect, it } from "vitest";
import { scrollToClear } from "./clearOfHead";

describe("a focused card clear of its lane's head", () => {
  it.each([
    // card top, head bottom, scroll by
    [100, 60, 0],
    [68, 60, 0],
    [67.5, 60, 0],
    [60, 60, 0],
    [27, 60, -41],
    [-200, 60, -268],
  ])("a card at %d under a head ending at %d scrolls by %d", (top, head, delta) => {
    expect(scrollToClear(top, head)).toBe(delta);
  });
});
