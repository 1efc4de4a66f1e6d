import { describe, expect, it } from "vitest";
import { webAddress } from "./address";

describe("webAddress", () => {
  it.each([
    ["https://github.com/acme/app/issues/4", "https://github.com/acme/app/issues/4"],
    ["http://gitlab.local/a/b/-/issues/1", "http://gitlab.local/a/b/-/issues/1"],
    ["HTTPS://example.com", "HTTPS://example.com"],
    ["\thttps://example.com", "\thttps://example.com"],
    ["javascript:alert(1)", null],
    ["JavaScript:alert(1)//https://x", null],
    ["data:text/html,hi", null],
    ["ht\u0001tp://example.com", null],
    ["https:example.com", null],
    ["https://", null],
    ["ftp://example.com", null],
    ["/relative/path", null],
    ["", null],
    [undefined, null],
    [42, null],
  ])("accepts only web addresses: %j", (address, accepted) => {
    expect(webAddress(address)).toBe(accepted);
  });
});
