import { describe, expect, it } from "vitest";
import { webAddress } from "./address";

describe("webAddress", () => {
  it.each([
    ["https://github.com/acme/app/issues/4", "https://github.com/acme/app/issues/4"],
    ["http://gitlab.local/a/b/-/issues/1", "http://gitlab.local/a/b/-/issues/1"],
    ["javascript:alert(1)", null],
    ["data:text/html,hi", null],
    ["/relative/path", null],
    [undefined, null],
  ])("accepts only web addresses: %s", (address, accepted) => {
    expect(webAddress(address)).toBe(accepted);
  });
});
