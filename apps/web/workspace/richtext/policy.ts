import DOMPurify, { type Config } from "dompurify";
import { webAddress } from "../../core/records";

/** The only markup a description may hold. */
export const DESCRIPTION_TAGS = [
  "div", "p", "br", "strong", "b", "em", "i", "u", "s", "strike",
  "a", "ol", "ul", "li", "blockquote", "code", "pre",
];

// Elements that carry code, media or document metadata rather than text go with everything
// inside them. This is DOMPurify's own list less "thead": header cells hold text like any
// other table cell, and a pasted table keeps the text of all its cells.
const DROPPED_WITH_CONTENT = [
  "annotation-xml", "audio", "colgroup", "desc", "foreignobject", "head", "iframe", "math",
  "mi", "mn", "mo", "ms", "mtext", "noembed", "noframes", "noscript", "object", "plaintext",
  "script", "selectedcontent", "style", "svg", "template", "title", "video", "xmp",
];

const DESCRIPTION_POLICY = {
  ALLOWED_TAGS: DESCRIPTION_TAGS,
  ALLOWED_ATTR: ["href"],
  ALLOW_DATA_ATTR: false,
  ALLOW_ARIA_ATTR: false,
  ALLOWED_URI_REGEXP: /^https?:\/\//i,
  KEEP_CONTENT: true,
  FORBID_CONTENTS: DROPPED_WITH_CONTENT,
} satisfies Config;

// An instance of its own, so that the href hook never applies to other uses of DOMPurify.
const purifier = DOMPurify(window);

purifier.addHook("uponSanitizeAttribute", (_node, data) => {
  // DOMPurify keeps an empty href and does not know the browser's reading of the value.
  if (data.attrName === "href" && webAddress(data.attrValue) === null) data.keepAttr = false;
});

/** The description policy, as HTML text. Without a working sanitizer nothing passes. */
export function sanitizeDescription(html: string): string {
  if (!purifier.isSupported) return "";
  return purifier.sanitize(html, DESCRIPTION_POLICY);
}

/** The description policy, as a fragment of this document; empty when nothing survives. */
export function sanitizeDescriptionToFragment(html: string): DocumentFragment {
  const clean = purifier.isSupported
    ? purifier.sanitize(html, { ...DESCRIPTION_POLICY, RETURN_DOM_FRAGMENT: true })
    : null;
  // DOMPurify builds the fragment in an inert document of its own.
  return clean instanceof Node && clean.nodeType === Node.DOCUMENT_FRAGMENT_NODE
    ? (document.importNode(clean, true) as DocumentFragment)
    : document.createDocumentFragment();
}

/**
 * Sanitised HTML for display: every surviving link opens in a new window without a
 * referrer, which the desktop host hands to the system browser.
 */
export function descriptionDisplayHtml(html: string): string {
  const box = document.createElement("div");
  box.append(sanitizeDescriptionToFragment(html));
  for (const link of box.querySelectorAll("a[href]")) {
    link.setAttribute("target", "_blank");
    link.setAttribute("rel", "noopener noreferrer");
  }
  return box.innerHTML;
}
