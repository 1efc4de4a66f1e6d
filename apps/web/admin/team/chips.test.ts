import { describe, expect, it } from "vitest";
import { chipStep, commitText, EMPTY_BOX, type ChipBox, type ChipEvent } from "./chips";

function run(events: ChipEvent[], start: ChipBox = EMPTY_BOX): { box: ChipBox; handled: boolean[] } {
  let box = start;
  const handled: boolean[] = [];
  for (const event of events) {
    const step = chipStep(box, event);
    box = step.box;
    handled.push(step.handled);
  }
  return { box, handled };
}

const box = (chips: string[], input = ""): ChipBox => ({ chips, input });

describe("the chip box", () => {
  // Each row: what happens, from which box, to which box, and whether the platform's own handling is suppressed.
  it.each<[string, ChipEvent[], ChipBox, ChipBox, boolean[]]>([
    ["a paste of two addresses into an empty input makes two lower-case chips", [{ kind: "paste", text: "A@x.io, b@x.io" }], EMPTY_BOX, box(["a@x.io", "b@x.io"]), [true]],
    ["typing a chip's address again with a space adds nothing", [{ kind: "type", value: "a@x.io" }, { kind: "type", value: "a@x.io " }], box(["a@x.io", "b@x.io"]), box(["a@x.io", "b@x.io"]), [false, false]],
    ["capitals and repeats inside one text collapse to one chip", [{ kind: "type", value: "C@X.IO;c@x.io" }], EMPTY_BOX, box(["c@x.io"]), [false]],
    ["typing without a separator stays in the input", [{ kind: "type", value: "a@x.io" }], EMPTY_BOX, box([], "a@x.io"), [false]],
    ["a comma, a semicolon or white space while typing commits", [{ kind: "type", value: "a@x.io," }, { kind: "type", value: "b@x.io;" }, { kind: "type", value: "c@x.io\t" }], EMPTY_BOX, box(["a@x.io", "b@x.io", "c@x.io"]), [false, false, false]],
    ["Enter commits the input and does not submit", [{ kind: "enter" }], box(["a@x.io"], "B@x.io"), box(["a@x.io", "b@x.io"]), [true]],
    ["Enter on an empty input changes nothing", [{ kind: "enter" }], box(["a@x.io"]), box(["a@x.io"]), [true]],
    ["leaving the input commits it", [{ kind: "blur" }], box([], "a@x.io"), box(["a@x.io"]), [false]],
    ["leaving a blank input keeps its text", [{ kind: "blur" }], box(["a@x.io"], "  "), box(["a@x.io"], "  "), [false]],
    ["a paste with a separator follows the typed text", [{ kind: "paste", text: "io, b@x.io" }], box([], "a@x."), box(["a@x.io", "b@x.io"]), [true]],
    ["a paste without a separator goes into the input as usual", [{ kind: "paste", text: "a@x.io" }], box([], "x"), box([], "x"), [false]],
    ["Backspace on an empty input removes the last chip", [{ kind: "backspace" }], box(["a@x.io", "b@x.io"]), box(["a@x.io"]), [true]],
    ["Backspace with text in the input edits the text", [{ kind: "backspace" }], box(["a@x.io"], "b"), box(["a@x.io"], "b"), [false]],
    ["Backspace without chips does nothing", [{ kind: "backspace" }], EMPTY_BOX, EMPTY_BOX, [false]],
    ["pressing a chip removes it", [{ kind: "remove", address: "a@x.io" }], box(["a@x.io", "b@x.io"], "c"), box(["b@x.io"], "c"), [true]],
  ])("%s", (_, events, start, expected, handled) => {
    expect(run(events, start)).toEqual({ box: expected, handled });
  });

  it("splits at runs of separators and keeps earlier chips in their place", () => {
    expect(commitText(["b@x.io"], " ,;A@x.io ;; \n B@X.io,,c@x.io ")).toEqual(box(["b@x.io", "a@x.io", "c@x.io"]));
  });
});
