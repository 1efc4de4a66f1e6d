import { describe, expect, it } from "vitest";
import { CODE_PATTERN, confirmsCode, effectiveCode, isValidCode, suggestedCode, typedCode } from "./code";

describe("project codes", () => {
  it.each([
    ["Website redesign", "WEBS"],
    ["3D print lab", "DPRI"],
    ["123", ""],
    ["X", "X"],
    ["web", "WEB"],
    ["  Q-3 ops!", "Q3OP"],
    ["42 Ab", "AB"],
    ["Ünïcode straße", "NCOD"],
    ["", ""],
  ])("suggests a code for the name %j: %j", (name, code) => {
    expect(suggestedCode(name)).toBe(code);
  });

  it.each([
    ["WEB", true],
    ["W2", true],
    ["ABCDEFGH", true],
    ["", false],
    ["X", false],
    ["web", false],
    ["2D", false],
    ["ABCDEFGHI", false],
    ["WE-B", false],
  ])("checks %j: %s", (code, valid) => {
    expect(isValidCode(code)).toBe(valid);
    // The field's own pattern, as the web view compiles it, agrees.
    expect(new RegExp(`^(?:${CODE_PATTERN})$`, "v").test(code)).toBe(valid);
  });

  it.each([
    ["", "3D print lab", "DPRI"],
    ["", "123", ""],
    ["web", "Anything", "web"],
    ["OPS", "Website", "OPS"],
  ])("sends the typed code %j or the suggestion for %j", (typed, name, sent) => {
    expect(effectiveCode(typed, name)).toBe(sent);
  });

  it.each([
    ["web", "WEB"],
    ["abcdefghij", "ABCDEFGH"],
    ["maß", "MASS"],
  ])("upper-cases what is typed: %j becomes %j", (input, held) => {
    expect(typedCode(input)).toBe(held);
  });

  it.each([
    ["WEB", true],
    ["web", false],
    [" WEB", false],
    ["", false],
  ])("takes %j as the confirmation of WEB: %s", (typed, ok) => {
    expect(confirmsCode(typed, "WEB")).toBe(ok);
  });
});
