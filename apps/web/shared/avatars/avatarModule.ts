// The avatar module: loaded on demand through loadAvatarModule, never part of
// the start-up bundle, because the drawing library and its styles are large.
import { createAvatar } from "@dicebear/core";
import { AVATAR_BACKGROUNDS, AVATAR_STYLES, avatarChoice, shuffleSeed, type RandomSource } from "./choice";
import { STYLE_DEFINITIONS } from "./styles";

const DATA_PREFIX = "data:image/svg+xml;charset=utf-8,";

/** The SVG picture of a seed; the same seed always gives the same text. */
export function avatarSvg(seed: string): string {
  const { style, background } = avatarChoice(seed);
  // Both indices are reduced modulo the table lengths, so the lookups always hit.
  const definition = STYLE_DEFINITIONS[AVATAR_STYLES[style]!];
  const colours = AVATAR_BACKGROUNDS[background]!;
  return createAvatar(definition, { seed, backgroundColor: [...colours] }).toString();
}

/** A data: address of the seed's picture, which the content policy allows. */
export function avatarImage(seed: string): string {
  return DATA_PREFIX + encodeURIComponent(avatarSvg(seed));
}

const systemRandom: RandomSource = (bytes) => {
  crypto.getRandomValues(bytes);
};

/** A fresh random seed whose picture differs in both style and background. */
export function shuffleAvatar(seed: string, random: RandomSource = systemRandom): string {
  return shuffleSeed(seed, random);
}
