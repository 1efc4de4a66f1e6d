// The chip box of the invitation form: pending addresses as chips and the text
// being typed. Every way text reaches the chips goes through `commitText`.

export interface ChipBox {
  /** Lower-case, without repeats, in the order entered. */
  chips: readonly string[];
  input: string;
}

export const EMPTY_BOX: ChipBox = { chips: [], input: "" };

export type ChipEvent =
  | { kind: "type"; value: string }
  | { kind: "enter" }
  | { kind: "blur" }
  | { kind: "paste"; text: string }
  | { kind: "backspace" }
  | { kind: "remove"; address: string };

export interface ChipStep {
  box: ChipBox;
  /** The event was consumed: the platform's own handling (submit, paste) is suppressed. */
  handled: boolean;
}

const SEPARATOR = /[,;\s]/;
const SEPARATORS = /[,;\s]+/;

export function hasSeparator(text: string): boolean {
  return SEPARATOR.test(text);
}

/** Splits the text into lower-case addresses and appends the new ones; the input empties. */
export function commitText(chips: readonly string[], text: string): ChipBox {
  const next = [...chips];
  for (const piece of text.split(SEPARATORS)) {
    const address = piece.toLowerCase();
    if (address && !next.includes(address)) next.push(address);
  }
  return { chips: next, input: "" };
}

export function chipStep(box: ChipBox, event: ChipEvent): ChipStep {
  switch (event.kind) {
    case "type":
      return { box: hasSeparator(event.value) ? commitText(box.chips, event.value) : { ...box, input: event.value }, handled: false };
    case "enter":
      return { box: commitText(box.chips, box.input), handled: true };
    case "blur":
      return { box: box.input.trim() ? commitText(box.chips, box.input) : box, handled: false };
    case "paste":
      return hasSeparator(event.text) ? { box: commitText(box.chips, box.input + event.text), handled: true } : { box, handled: false };
    case "backspace":
      return box.input === "" && box.chips.length > 0 ? { box: { ...box, chips: box.chips.slice(0, -1) }, handled: true } : { box, handled: false };
    case "remove":
      return { box: { ...box, chips: box.chips.filter((chip) => chip !== event.address) }, handled: true };
  }
}
