import { describe, expect, it } from "vitest";
import { acceptLinkAddress } from "./links";

describe("acceptLinkAddress", () => {
  it.each([
    ["HTTPS://example.com", "HTTPS://example.com"],
    ["  http://example.com/a?b=c  ", "http://example.com/a?b=c"],
    ["example.com", null],
    ["mailto:a@b.c", null],
    ["javascript:alert(1)", null],
    ["https://", null],
    ["https://exa mple.com", null],
    ["//example.com", null],
    ["", null],
  ])("%j gives %j", (text, address) => {
    expect(acceptLinkAddress(text)).toBe(address);
  });
});
