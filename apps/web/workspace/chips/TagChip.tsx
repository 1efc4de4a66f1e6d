import { tagStyleIndex } from "../../core/records";
import "./chips.css";

/** The tint class of a tag: tag-1 to tag-6 for the styled tags written exactly so, else tag-0. */
export function tagTint(tag: string): string {
  return `tag-${tagStyleIndex(tag)}`;
}

export function TagChip({ tag }: { tag: string }) {
  return <span className={`chip tag-chip ${tagTint(tag)}`}>{tag}</span>;
}

/** A neutral chip for plain text, such as a sync state. */
export function NeutralChip({ text }: { text: string }) {
  return <span className="chip tag-0">{text}</span>;
}
