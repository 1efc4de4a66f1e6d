import type Squire from "squire-rte";
import {
  Bold, Italic, List, ListOrdered, Quote, Strikethrough, Underline, type LucideIcon,
} from "lucide-react";

/** The tags whose presence at the selection the toolbar shows. */
export const FORMAT_TAGS = ["B", "I", "U", "S", "UL", "OL", "BLOCKQUOTE", "A"] as const;
export type FormatTag = (typeof FORMAT_TAGS)[number];

type Toggle = {
  label: string;
  Icon: LucideIcon;
  tag: FormatTag;
  add: (editor: Squire) => void;
  remove: (editor: Squire) => void;
};

/** The formatting buttons, in toolbar order: each acts by whether its format is present. */
export const TOGGLES: readonly Toggle[] = [
  { label: "Bold", Icon: Bold, tag: "B", add: (e) => e.bold(), remove: (e) => e.removeBold() },
  { label: "Italic", Icon: Italic, tag: "I", add: (e) => e.italic(), remove: (e) => e.removeItalic() },
  { label: "Underline", Icon: Underline, tag: "U", add: (e) => e.underline(), remove: (e) => e.removeUnderline() },
  {
    label: "Strikethrough", Icon: Strikethrough, tag: "S",
    add: (e) => e.strikethrough(), remove: (e) => e.removeStrikethrough(),
  },
  { label: "Bullet list", Icon: List, tag: "UL", add: (e) => e.makeUnorderedList(), remove: (e) => e.removeList() },
  { label: "Numbered list", Icon: ListOrdered, tag: "OL", add: (e) => e.makeOrderedList(), remove: (e) => e.removeList() },
  {
    label: "Quote", Icon: Quote, tag: "BLOCKQUOTE",
    add: (e) => e.increaseQuoteLevel(), remove: (e) => e.decreaseQuoteLevel(),
  },
];

/** The formats present at the editor's selection. */
export function activeFormats(editor: Squire): ReadonlySet<FormatTag> {
  return new Set(FORMAT_TAGS.filter((tag) => editor.hasFormat(tag)));
}

/** Runs a button's action by the state at the moment of the click, not the state last shown. */
export function toggleFormat(editor: Squire, toggle: Toggle): void {
  if (editor.hasFormat(toggle.tag)) toggle.remove(editor);
  else toggle.add(editor);
}
