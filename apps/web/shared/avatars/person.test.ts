import { describe, expect, it } from "vitest";
import { chipTitle, colourClass, effectiveSeed, initials } from "./person";

describe("initials", () => {
  it.each([
    ["Acme Design Team", "AD"],
    ["ada lovelace", "AL"],
    ["Grace", "G"],
    ["  Linus \t\n  Torvalds  ", "LT"],
    ["élodie durand", "ÉD"],
    ["\u{1D4D0}lpha beta", "\u{1D4D0}B"],
    ["", ""],
  ])("of %j is %j", (name, expected) => {
    expect(initials(name)).toBe(expected);
  });
});

describe("effectiveSeed", () => {
  it.each([
    [{ id: 7 }, "user-7"],
    [{ id: 7, avatar_seed: null }, "user-7"],
    [{ id: 7, avatar_seed: "" }, "user-7"],
    [{ id: 7, avatar_seed: "9f2c" }, "9f2c"],
  ])("of %j is %j", (person, seed) => {
    expect(effectiveSeed(person)).toBe(seed);
  });
});

describe("colourClass and chipTitle", () => {
  it.each([
    [{ id: 6, name: "Six" }, "av0", "Six"],
    [{ id: 13, name: "Thirteen" }, "av1", "Thirteen"],
    [{ id: 5, name: "" }, "av5", "Unassigned"],
    [null, "av0", "Unassigned"],
    [undefined, "av0", "Unassigned"],
  ])("of %j are %j and %j", (person, colour, title) => {
    expect(colourClass(person)).toBe(colour);
    expect(chipTitle(person)).toBe(title);
  });
});
