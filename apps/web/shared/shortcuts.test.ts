import { describe, expect, it } from "vitest";
import { commandShortcut, currentPlatform } from "./shortcuts";

describe("the name of a shortcut", () => {
  it.each([
    // WebKitGTK and WebView2 report these.
    ["Linux x86_64", "Ctrl K"],
    ["Win32", "Ctrl K"],
    ["Windows", "Ctrl K"],
    ["Linux", "Ctrl K"],
    ["MacIntel", "⌘ K"],
    ["macOS", "⌘ K"],
    ["iPad", "⌘ K"],
    ["", "Ctrl K"],
  ])("on %j reads %s", (platform, hint) => {
    expect(commandShortcut("K", platform)).toBe(hint);
  });

  it("prefers the client hint to the older platform text", () => {
    expect(currentPlatform({ platform: "MacIntel", userAgentData: { platform: "Windows" } } as unknown as Navigator)).toBe("Windows");
    expect(currentPlatform({ platform: "Linux x86_64" } as Navigator)).toBe("Linux x86_64");
  });
});
