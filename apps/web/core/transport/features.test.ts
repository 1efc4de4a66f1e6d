import { describe, expect, it } from "vitest";
import { announces } from "./features";

describe("the features a server announces", () => {
  it.each([
    [null, false],
    ["", false],
    ["request-id", true],
    ["Request-ID", true],
    [" request-id ", true],
    ["live, request-id", true],
    ["request-ids", false],
    ["request", false],
    ["x-request-id", false],
    ["request-id-v2", false],
  ])("%j names request-id: %s", (header, expected) => {
    expect(announces(header, "request-id")).toBe(expected);
  });
});
