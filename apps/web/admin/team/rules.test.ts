import { describe, expect, it } from "vitest";
import { ADDRESS_MAX_CHARS, isFixed, isSendable, isValidAddress } from "./addresses";
import { DELIVERY_FAILED, inviteOutcome, statusText } from "./outcome";

const local = (n: number) => "a".repeat(n);
const atLength = (length: number) => `${local(length - "@x.io".length)}@x.io`;
const many = (n: number) => Array.from({ length: n }, (_, i) => `p${i}@example.com`);

describe("the address rule", () => {
  it.each([
    ["ada@example.com", true],
    ["a@b.c", true],
    [atLength(ADDRESS_MAX_CHARS), true],
    [atLength(ADDRESS_MAX_CHARS + 1), false],
    // Characters, not bytes: 190 letters beyond ASCII still fit.
    [`${"é".repeat(185)}@x.io`, true],
    ["ada", false],
    ["ada@example", false],
    ["@example.com", false],
    ["ada@.com", false],
    ["ada@example.", false],
    ["ada@@example.com", false],
    ["a@b@example.com", false],
    ["ada lovelace@example.com", false],
  ])("%s is valid: %s", (address, valid) => {
    expect(isValidAddress(address)).toBe(valid);
  });

  // [list, may be sent, nothing left to fix]
  it.each([
    ["no address", [], false, true],
    ["one", many(1), true, true],
    ["25", many(25), true, true],
    ["26", many(26), false, false],
    ["a 191-character address among valid ones", [...many(2), atLength(191)], false, false],
    ["an invalid address among valid ones", [...many(3), "nope"], false, false],
  ])("a list of %s may be sent: %s", (_, list, sendable, fixed) => {
    expect(isSendable(list)).toBe(sendable);
    expect(isFixed(list)).toBe(fixed);
  });
});

describe("the answer of invite-project", () => {
  it.each([
    ["nothing sent, one address with access: a leading space", 0, ["leo@x.io"], " Already have access: leo@x.io."],
    ["two sent, none with access: a trailing space", 2, [], "Invitations sent: 2. "],
    ["both parts", 1, ["leo@x.io", "gina@x.io"], "Invitations sent: 1. Already have access: leo@x.io, gina@x.io."],
    ["nothing to say: blank", 0, [], " "],
  ])("%s", (_, sent, existing, text) => {
    expect(statusText(sent, existing)).toBe(text);
  });

  it.each([
    ["sent 0, one existing, none failed", { sent: 0, existing: ["leo@x.io"], failed: [] }, { chips: [], status: " Already have access: leo@x.io.", error: "" }],
    ["sent 2, one failed", { sent: 2, existing: [], failed: ["b@x.io"] }, { chips: ["b@x.io"], status: "Invitations sent: 2. ", error: DELIVERY_FAILED }],
    ["an answer without the fields", {}, { chips: [], status: " ", error: "" }],
  ])("%s", (_, answer, outcome) => {
    expect(inviteOutcome(answer)).toEqual(outcome);
  });
});
