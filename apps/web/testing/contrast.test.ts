import { describe, expect, it } from "vitest";
import { channels, contrastRatio } from "./contrast";
import { declared, parseRules } from "./stylesheets";

describe("contrastRatio", () => {
  it.each([
    ["#000", "#fff", 21],
    ["#ffffff", "#000000", 21],
    ["#767676", "#fff", 4.54],
    ["#1f7564", "#c6ece3", 4.36],
    ["rgb(31, 117, 100)", "rgb(198, 236, 227)", 4.36],
    ["#abcdef", "#abcdef", 1],
  ])("gives %s on %s a ratio of %f", (text, background, ratio) => {
    expect(contrastRatio(text, background)).toBeCloseTo(ratio, 2);
    expect(contrastRatio(background, text)).toBeCloseTo(ratio, 2);
  });

  it.each(["transparent", "#12345", "rgba(0, 0, 0, 0.5)", "red"])("refuses %s, whose contrast depends on what is behind it", (colour) => {
    expect(() => channels(colour)).toThrow(/not an opaque colour/);
  });
});

describe("declared", () => {
  const rules = parseRules(`
    /* a comment { with braces } */
    :root { --ink: #111; }
    .chip, .badge { color: var(--ink); background: var(--missing, #eee); }
    @media (width <= 580px) { .chip { color: #f00; } }
    .twice { color: #010101; }
    .twice { color: #020202; }
  `);

  it("reads a property of a rule named among others, with its variables resolved", () => {
    expect(declared(".badge", "color", rules)).toBe("#111");
    expect(declared(".chip", "background", rules)).toBe("#eee");
  });

  it("leaves out what holds only inside an at-rule", () => {
    expect(declared(".chip", "color", rules)).toBe("#111");
  });

  it.each([
    [".absent", "color", /no rule \.absent declares color/],
    [".twice", "color", /in different rules/],
  ])("fails on %s rather than guess", (selector, property, message) => {
    expect(() => declared(selector, property, rules)).toThrow(message);
  });
});
