import { sanitizeDescription } from "./policy";

/** The two description fields of a task, always written together. */
export type DescriptionFields = {
  description: string;
  description_html: string | null;
};

/** What a description component reads from a task; `description_html` may be absent. */
export type DescriptionSource = {
  description: string;
  description_html?: string | null;
};

/**
 * The fields for the editor's current content: the rendered text without the zero-width
 * spaces the editor uses as caret placeholders, trimmed, and the sanitised HTML, or null
 * when there is no text.
 */
export function descriptionFields(renderedText: string, html: string): DescriptionFields {
  const description = renderedText.replace(/\u200b/g, "").trim();
  return { description, description_html: description === "" ? null : sanitizeDescription(html) };
}
