import { describe, expect, it } from "vitest";
import { choosePhoto, photoLimitMegabytes } from "./photo";

const file = (size: number, name = "me.png") => new File([new Uint8Array(size)], name, { type: "image/png" });

describe("photoLimitMegabytes", () => {
  it.each([
    [2097152, "2"],
    [1572864, "1.5"],
    [10485760, "10"],
    [1500000, "1.43"],
    [1000, "0.00095"],
    [0, "0"],
    [5243, "0.01"],
  ])("writes %i bytes as %s", (bytes, text) => {
    expect(photoLimitMegabytes(bytes)).toBe(text);
  });
});

describe("choosePhoto", () => {
  const max = 2048;
  it.each([
    ["no files", [], { kind: "none" }],
    ["exactly the limit", [file(max)], { kind: "send" }],
    ["one byte over", [file(max + 1)], { kind: "refused", message: "Choose a photo that is 0.002 MB or smaller." }],
    ["a large second file", [file(10), file(max * 4)], { kind: "send" }],
  ] as const)("%s", (_, files, expected) => {
    expect(choosePhoto(files as readonly File[], max)).toMatchObject(expected);
  });

  it("sends the first file itself", () => {
    const first = file(5, "first.webp");
    expect(choosePhoto([first, file(6)], max)).toEqual({ kind: "send", file: first });
  });
});
