import { describe, expect, it } from "vitest";
import { avatarChoice, hexOfBytes, seedHash, shuffleSeed, type RandomSource } from "./choice";

describe("avatarChoice", () => {
  it.each([
    ["abc", 3, 3],
    ["user-1", 4, 5],
    ["user-2", 5, 4],
    ["user-7", 6, 0],
    ["", 5, 5],
  ])("gives %j style %i and background %i", (seed, style, background) => {
    expect(avatarChoice(seed)).toEqual({ style, background });
  });

  it.each([
    ["abc", 0x1a47e90b],
    ["", 2166136261],
  ])("hashes %j to the 32-bit FNV-1a value", (seed, hash) => {
    expect(seedHash(seed)).toBe(hash);
  });

  it("takes only the leading surrogate of a character beyond the BMP", () => {
    // U+1F600 is \uD83D\uDE00; the trailing unit must not enter the hash.
    expect(seedHash("a\u{1F600}b")).toBe(seedHash("a\uD83Db"));
  });
});

// A small deterministic source (mulberry32) so the draws repeat from run to run.
function seededRandom(seed: number): RandomSource {
  let state = seed >>> 0;
  return (bytes) => {
    for (let i = 0; i < bytes.length; i++) {
      state = (state + 0x6d2b79f5) >>> 0;
      let t = state;
      t = Math.imul(t ^ (t >>> 15), t | 1);
      t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
      bytes[i] = ((t ^ (t >>> 14)) >>> 0) & 0xff;
    }
  };
}

describe("shuffleSeed", () => {
  it("never keeps the style or the background", () => {
    const random = seededRandom(42);
    let seed = "user-7";
    for (let draw = 0; draw < 400; draw++) {
      const next = shuffleSeed(seed, random);
      const before = avatarChoice(seed);
      const after = avatarChoice(next);
      expect(after.style).not.toBe(before.style);
      expect(after.background).not.toBe(before.background);
      seed = next;
    }
  });

  it("returns 16 random bytes as 32 lower-case hex digits", () => {
    const seed = shuffleSeed("abc", seededRandom(7));
    expect(seed).toMatch(/^[0-9a-f]{32}$/);
  });

  it("draws again until both the style and the background differ", () => {
    // Candidates filled with (i + 1) * k; against the all-zero seed (style 5,
    // background 0) k = 0 keeps both, 1 keeps the background, 8 keeps the style.
    const ks = [0, 1, 8, 2];
    let draws = 0;
    const random: RandomSource = (bytes) => {
      const k = ks[draws++] ?? 2;
      bytes.forEach((_, i) => (bytes[i] = ((i + 1) * k) & 0xff));
    };
    const seed = shuffleSeed("0".repeat(32), random);
    expect(draws).toBe(4);
    expect(seed).toBe("020406080a0c0e10121416181a1c1e20");
  });
});

describe("hexOfBytes", () => {
  it("zero-pads each byte to two digits", () => {
    expect(hexOfBytes(new Uint8Array([0, 1, 15, 16, 255]))).toBe("00010f10ff");
  });
});
