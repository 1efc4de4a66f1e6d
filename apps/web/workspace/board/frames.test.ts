import { describe, expect, it } from "vitest";
import { fillPlan } from "./frames";

const lanes = (...pairs: [number, number][]) => pairs.map(([screen, beyond]) => ({ screen, beyond }));

describe("fillPlan", () => {
  it.each([
    ["an empty board", lanes([0, 0], [0, 0]), { screen: [0, 0], beyond: [0, 0], frames: 1 }],
    ["a board that fits the first frame", lanes([2, 0], [3, 0], [1, 0]), { screen: [0, 0, 0], beyond: [0, 0, 0], frames: 1 }],
    [
      "full lanes, first screens before what stands by beyond them",
      lanes([7, 6], [7, 6], [7, 6]),
      { screen: [0, 1, 1], beyond: [2, 2, 3], frames: 4 },
    ],
    ["a lane larger than a frame, alone in its frame", lanes([3, 0], [20, 0], [2, 0]), { screen: [0, 1, 2], beyond: [0, 1, 2], frames: 3 }],
    ["empty lanes between full ones, from the first frame", lanes([7, 0], [0, 0], [7, 0]), { screen: [0, 0, 1], beyond: [0, 0, 1], frames: 2 }],
    ["short lanes, whole with their first screen", lanes([2, 0], [2, 0], [2, 0], [2, 0]), { screen: [0, 0, 0, 1], beyond: [0, 0, 0, 1], frames: 2 }],
  ])("places %s", (_, given, plan) => {
    expect(fillPlan(given, 7, 14)).toEqual(plan);
  });
});
