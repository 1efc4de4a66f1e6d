// The eight style definitions, each the DiceBear style closest to our name for
// it. Imported one by one: the whole collection would add some 650 KiB.
import type { Style } from "@dicebear/core";
import {
  bigEars,
  bottts,
  croodles,
  funEmoji,
  loreleiNeutral,
  notionistsNeutral,
  pixelArt,
  thumbs,
} from "@dicebear/collection";
import type { AvatarStyleName } from "./choice";

// Each style has its own options type; the module passes only the common ones.
export const STYLE_DEFINITIONS: Readonly<Record<AvatarStyleName, Style<object>>> = {
  "line-face-neutral": loreleiNeutral,
  cat: bigEars,
  "pixel-figure": pixelArt,
  "mood-face": funEmoji,
  "line-portrait-neutral": notionistsNeutral,
  "pixel-robot": bottts,
  critter: croodles,
  "thumb-figure": thumbs,
};
