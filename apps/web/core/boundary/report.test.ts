import { describe, expect, it } from "vitest";
import { failureReport } from "./report";

/** An error whose stack reads as the given engine writes it. */
function thrown(message: string, stack: string | undefined, name = "TypeError"): Error {
  const error = new Error(message);
  error.name = name;
  Object.defineProperty(error, "stack", { value: stack });
  return error;
}

describe("the failure report", () => {
  it.each([
    [
      "a Chromium stack, which names the error itself",
      thrown("Invalid URL", "TypeError: Invalid URL\n    at setupAddress (setup.ts:17:12)\n    at Panel (Panel.tsx:3:5)"),
      "TypeError: Invalid URL\n    at setupAddress (setup.ts:17:12)\n    at Panel (Panel.tsx:3:5)",
    ],
    [
      "a WebKit stack, which holds the frames alone",
      thrown("Invalid URL", "setupAddress@orbilo://orbilo.localhost/assets/git.js:1:200\nPanel@orbilo://orbilo.localhost/assets/git.js:1:900"),
      "TypeError: Invalid URL\nsetupAddress@orbilo://orbilo.localhost/assets/git.js:1:200\nPanel@orbilo://orbilo.localhost/assets/git.js:1:900",
    ],
    ["an error without a stack", thrown("Lost", undefined, "Error"), "Error: Lost"],
    ["a thrown text", "no such lane", "Thrown: no such lane"],
    ["a thrown object", { code: 7 }, 'Thrown: {"code":7}'],
    ["a thrown undefined", undefined, "Thrown: undefined"],
  ])("gives %s with its stack", (_, error, expected) => {
    expect(failureReport("the Board view", error)).toBe(`Orbilo: the Board view failed.\n${expected}`);
  });

  it("ends with where in the tree the part failed", () => {
    const report = failureReport("the dialog Team", thrown("x", undefined), "\n    in TeamDialog\n    in ModalBox");
    expect(report).toBe("Orbilo: the dialog Team failed.\nTypeError: x\nIn the component tree:\n    in TeamDialog\n    in ModalBox");
  });
});
