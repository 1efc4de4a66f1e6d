import { describe, expect, it } from "vitest";
import { counted } from "./counted";

describe("a counted noun", () => {
  it.each([
    [0, "0 tasks"],
    [1, "1 task"],
    [2, "2 tasks"],
    [21, "21 tasks"],
  ])("%i reads %s", (count, text) => {
    expect(counted(count, "task", "tasks")).toBe(text);
  });
});
