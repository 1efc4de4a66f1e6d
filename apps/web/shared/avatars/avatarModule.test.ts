import { describe, expect, it } from "vitest";
import { avatarImage, avatarSvg, shuffleAvatar } from "./avatarModule";
import { AVATAR_BACKGROUNDS, AVATAR_STYLES, avatarChoice } from "./choice";

// One seed per style index, so every style definition is drawn at least once.
const seedsByStyle = AVATAR_STYLES.map((name, style) => {
  for (let id = 1; ; id++) {
    const seed = `user-${id}`;
    if (avatarChoice(seed).style === style) return [name, seed] as const;
  }
});

describe("avatarImage", () => {
  it.each(seedsByStyle)("draws %s on a colour of the seed's triple", (_name, seed) => {
    const svg = avatarSvg(seed);
    expect(svg.startsWith("<svg")).toBe(true);
    const triple = AVATAR_BACKGROUNDS[avatarChoice(seed).background]!;
    expect(triple.some((colour) => svg.includes(`#${colour}`))).toBe(true);
  });

  it("gives the same picture for the same seed", () => {
    expect(avatarImage("user-7")).toBe(avatarImage("user-7"));
    expect(avatarImage("user-7")).not.toBe(avatarImage("user-8"));
  });

  it("returns a percent-encoded SVG data address", () => {
    const image = avatarImage("abc");
    const prefix = "data:image/svg+xml;charset=utf-8,";
    expect(image.startsWith(prefix)).toBe(true);
    expect(decodeURIComponent(image.slice(prefix.length))).toBe(avatarSvg("abc"));
    expect(image.slice(prefix.length)).not.toMatch(/[<>"# ]/);
  });
});

describe("shuffleAvatar", () => {
  it("draws its seed from the system's secure random source", () => {
    const a = shuffleAvatar("user-1");
    const b = shuffleAvatar("user-1");
    expect(a).toMatch(/^[0-9a-f]{32}$/);
    expect(a).not.toBe(b);
    expect(avatarChoice(a).style).not.toBe(avatarChoice("user-1").style);
  });
});
