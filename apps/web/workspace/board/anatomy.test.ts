import { describe, expect, it } from "vitest";
import { fixtureTask } from "../shell/fixture";
import { cardHeight, cardShape, shapeCache, titleLines } from "./anatomy";

const TODAY = "2026-03-10";
const checks = (done: number, total: number) => Array.from({ length: total }, (_, i) => ({ text: `Step ${i}`, done: i < done }));
// A card 240 px wide has 212 px for its text.
const shape = (fields: Parameters<typeof fixtureTask>[1], { list = false, comments = 0, width = 240 } = {}) => {
  const task = fixtureTask(1, { title: "Short", ...fields });
  const counted = cardShape(task, comments, TODAY, list, width);
  // The height a column counts without the rows is the same.
  expect(cardHeight(task, comments, TODAY, list, width)).toBe(counted.height);
  return counted;
};

describe("a card's rows", () => {
  it.each([
    // frame 25 + top 18 + title 20 + meta 35, with 9 between rows
    ["a bare card", {}, {}, { titleLines: 1, metaLines: 1, cover: 0, height: 116 }],
    ["a long title on two lines", { title: "Migrate every session of the old store to the new one" }, {}, { titleLines: 2, height: 136 }],
    ["a tag's badge row", { tag: "Design" }, {}, { height: 147 }],
    ["a sync state that is not synced", { sync: "failed" }, {}, { height: 147 }],
    ["no badges for a synced task", { sync: "synced" }, {}, { height: 116 }],
    ["the checklist bar", { checks: checks(1, 2) }, {}, { height: 129 }],
    ["a cover 2.4 times as wide as high", { art: "travel" }, {}, { cover: 88, height: 213 }],
    ["a cover of at most 154 px", { art: "travel" }, { width: 500 }, { cover: 154 }],
    ["the List's status chip and no cover or bar", { art: "travel", checks: checks(1, 2) }, { list: true }, { cover: 0, height: 147 }],
    ["a meta row of two lines when its chips and counts do not fit", { due: TODAY, checks: checks(10, 12), assignees: [1, 2, 3, 4, 5] }, { comments: 12 }, { metaLines: 2 }],
    ["one line for a due date and one assignee", { due: "2026-03-05", assignees: [1] }, {}, { metaLines: 1 }],
  ])("counts %s", (_, fields, options, expected) => {
    expect(shape(fields, options)).toMatchObject(expected);
  });

  it.each([
    ["Book dentist", 212, 1],
    ["Plan the team offsite in Lisbon", 212, 2],
    ["Plan the team offsite in Lisbon", 400, 1],
    ["", 0, 1],
  ])("gives %j in %i px %i line(s)", (title, width, lines) => {
    expect(titleLines(title, width)).toBe(lines);
  });

  it("shapes a task again only when the task changed", () => {
    const shapeOf = shapeCache(240, new Map(), TODAY, false);
    const task = fixtureTask(1);
    const first = shapeOf(task);
    expect(shapeOf(task)).toBe(first);
    expect(shapeOf({ ...task, tag: "Bug" }).height).toBe(first.height + 31);
  });
});
