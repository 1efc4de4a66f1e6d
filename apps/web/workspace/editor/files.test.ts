import { describe, expect, it } from "vitest";
import { file } from "./fixture";
import { chooseFiles, formatSize, limitMegabytes } from "./files";

describe("formatSize", () => {
  it.each([
    [0, "0 B"],
    [1023, "1023 B"],
    [1024, "1 KB"],
    [1535, "1 KB"],
    [1536, "2 KB"],
    [1048575, "1024 KB"],
    [1048576, "1.0 MB"],
    [2516582, "2.4 MB"],
  ])("%i bytes read %s", (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });
});

describe("limitMegabytes", () => {
  it.each([
    [10485760, "10"],
    [2621440, "2.5"],
    // A limit a byte count off a whole number of megabytes.
    [3145729, "3"],
    [3145727, "2.9"],
    [51200, "0.049"],
  ])("%i bytes read %s", (bytes, text) => {
    expect(limitMegabytes(bytes)).toBe(text);
  });
});

describe("chooseFiles", () => {
  const earlier = [file("notes.txt", 10)];

  it("appends a choice within the limit to the pending files", () => {
    const chosen = [file("a.png", 100), file("b.png", 100)];
    expect(chooseFiles(earlier, chosen, 100)).toEqual({ kind: "added", pending: [...earlier, ...chosen] });
  });

  it("refuses the whole choice when one file is too large", () => {
    const chosen = [file("a.png", 10), file("big.mov", 2621441), file("c.png", 10)];
    expect(chooseFiles(earlier, chosen, 2621440)).toEqual({ kind: "refused", message: "Choose attachments that are 2.5 MB or smaller." });
  });

  it("does nothing for an empty choice", () => {
    expect(chooseFiles(earlier, [], 100)).toEqual({ kind: "none" });
  });
});
