import { describe, expect, it } from "vitest";
import { sameValue } from "./same";

describe("sameValue", () => {
  it.each([
    [1, 1, true],
    ["a", "a", true],
    [null, null, true],
    [null, undefined, false],
    [{ a: 1, b: [1, { c: 2 }] }, { b: [1, { c: 2 }], a: 1 }, true],
    [{ a: 1 }, { a: 1, b: undefined }, false],
    [{ a: undefined }, { b: undefined }, false],
    [[1, 2], [2, 1], false],
    [[], {}, false],
    [{ checks: [{ done: true }] }, { checks: [{ done: false }] }, false],
  ])("%j and %j: %s", (a, b, same) => {
    expect(sameValue(a, b)).toBe(same);
  });
});
