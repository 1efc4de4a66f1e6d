// Which of the eight styles and six background triples a seed gets. The choice
// depends on nothing but the seed, so a person looks the same on every screen.

export const AVATAR_STYLES = [
  "line-face-neutral",
  "cat",
  "pixel-figure",
  "mood-face",
  "line-portrait-neutral",
  "pixel-robot",
  "critter",
  "thumb-figure",
] as const;

export type AvatarStyleName = (typeof AVATAR_STYLES)[number];

export const AVATAR_BACKGROUNDS: readonly (readonly [string, string, string])[] = [
  ["b6e3f4", "d1d4f9", "c0aede"],
  ["ffd5dc", "ffdfbf", "ffe7aa"],
  ["a7f3d0", "bbf7d0", "ccfbf1"],
  ["fbcfe8", "e9d5ff", "ddd6fe"],
  ["fde68a", "fed7aa", "fecaca"],
  ["bae6fd", "a5f3fc", "bfdbfe"],
];

const FNV_OFFSET_BASIS = 2166136261;
const FNV_PRIME = 16777619;

/**
 * 32-bit FNV-1a over the seed's code points, each taken as its first UTF-16
 * unit. For ASCII text this equals FNV-1a of the bytes; beyond the Basic
 * Multilingual Plane only the leading surrogate counts.
 */
export function seedHash(seed: string): number {
  let h = FNV_OFFSET_BASIS;
  for (const ch of seed) {
    h = Math.imul(h ^ ch.charCodeAt(0), FNV_PRIME) >>> 0;
  }
  return h;
}

export interface AvatarChoice {
  style: number;
  background: number;
}

export function avatarChoice(seed: string): AvatarChoice {
  const h = seedHash(seed);
  return { style: h % AVATAR_STYLES.length, background: (h >>> 8) % AVATAR_BACKGROUNDS.length };
}

export function hexOfBytes(bytes: Uint8Array): string {
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}

/** Fills the array with random bytes, as `crypto.getRandomValues` does. */
export type RandomSource = (bytes: Uint8Array<ArrayBuffer>) => void;

/**
 * A new random seed whose picture differs from the given seed's in both style
 * and background. Nearly three in four candidates qualify, so the loop ends fast.
 */
export function shuffleSeed(seed: string, random: RandomSource): string {
  const current = avatarChoice(seed);
  const bytes = new Uint8Array(16);
  for (;;) {
    random(bytes);
    const candidate = hexOfBytes(bytes);
    const next = avatarChoice(candidate);
    if (next.style !== current.style && next.background !== current.background) return candidate;
  }
}
