// The text colours of chips, tags and badges against the background they sit on,
// computed from the style sheets as written: an initials chip shows only until its
// picture arrives, so a check of the screen alone sees it by chance.
import { describe, expect, it } from "vitest";
import { contrastRatio } from "../testing/contrast";
import { clientRules, declared } from "../testing/stylesheets";

/** WCAG AA for text under 18.66 px bold: every chip's text is smaller. */
const SMALL_TEXT = 4.5;
/** WCAG AA for the parts of a control that carry its meaning, such as an icon. */
const GRAPHIC = 3;

/** A background given by a rule, or a colour the element sits on when it paints none of its own. */
type Background = string | { colour: string; on: string };

const rows: [what: string, text: string, background: Background, least: number][] = [
  ["a chip's initials without a colour class", ".avatar", ".avatar", SMALL_TEXT],
  ["av0 initials", ".av0", ".av0", SMALL_TEXT],
  ["av1 initials", ".av1", ".av1", SMALL_TEXT],
  ["av2 initials", ".av2", ".av2", SMALL_TEXT],
  ["av3 initials", ".av3", ".av3", SMALL_TEXT],
  ["av4 initials", ".av4", ".av4", SMALL_TEXT],
  ["av5 initials", ".av5", ".av5", SMALL_TEXT],
  ["the heading's +N chip", ".more-chip", ".more-chip", SMALL_TEXT],
  ["an unstyled tag and a sync state", ".tag-0", ".tag-0", SMALL_TEXT],
  ["tag style 1", ".tag-1", ".tag-1", SMALL_TEXT],
  ["tag style 2", ".tag-2", ".tag-2", SMALL_TEXT],
  ["tag style 3", ".tag-3", ".tag-3", SMALL_TEXT],
  ["tag style 4", ".tag-4", ".tag-4", SMALL_TEXT],
  ["tag style 5", ".tag-5", ".tag-5", SMALL_TEXT],
  ["tag style 6", ".tag-6", ".tag-6", SMALL_TEXT],
  ["an address chip", ".team .address-chip", ".team .address-chip", SMALL_TEXT],
  ["an address chip under the pointer", ".team .address-chip", ".team .address-chip:hover:not(:disabled)", SMALL_TEXT],
  ["an invalid address chip", ".team .address-chip.invalid", ".team .address-chip.invalid", SMALL_TEXT],
  ["an address chip's remove icon", ".team .address-chip svg", ".team .address-chip", GRAPHIC],
  ["that icon under the pointer", ".team .address-chip svg", ".team .address-chip:hover:not(:disabled)", GRAPHIC],
  ["an invalid address chip's icon", ".team .address-chip.invalid svg", ".team .address-chip.invalid", GRAPHIC],
  ["a workspace role badge", ".space-badge", ".space-badge", SMALL_TEXT],
  ["the owner's role badge", ".space-badge.owner", ".space-badge.owner", SMALL_TEXT],
  ["a lane's task count", ".lane-count", ".lane-count", SMALL_TEXT],
  ["the inbox count", ".count-badge", ".count-badge", SMALL_TEXT],
  ["the Offline notice", ".offline", ".offline", SMALL_TEXT],
  ["a status chip on a card or the preview", ".status-chip", { colour: "#fff", on: "the white of cards and sheets" }, SMALL_TEXT],
  ["a repository's sync mark on the tool bar", ".sync-mark", { colour: "#fff", on: "the white panel of the tool bar" }, SMALL_TEXT],
  ["that mark under the pointer", ".sync-mark", ".tool:hover", SMALL_TEXT],
];

const backgroundOf = (background: Background) =>
  typeof background === "string" ? declared(background, "background") : background.colour;

describe("the colours of chips, tags and badges", () => {
  it.each(rows)("%s (%s) reads on its background", (_what, text, background, least) => {
    const ratio = contrastRatio(declared(text, "color"), backgroundOf(background));
    expect(ratio, `${declared(text, "color")} on ${backgroundOf(background)}`).toBeGreaterThanOrEqual(least);
  });

  it.each([
    ["initials colour", /^\.av\d+$/],
    ["tag style", /^\.tag-\d+$/],
  ])("leaves no %s out of the table", (_what, pattern) => {
    const inSheets = new Set(clientRules.map((rule) => rule.selector).filter((selector) => pattern.test(selector)));
    const inTable = new Set(rows.map((row) => row[1]).filter((selector) => pattern.test(selector)));
    expect(inSheets.size).toBeGreaterThan(0);
    expect([...inSheets].sort()).toEqual([...inTable].sort());
  });
});
