import Squire from "squire-rte";
import { sanitizeDescriptionToFragment } from "./policy";

/**
 * Guards the editing area before the editor attaches, so that these listeners run ahead of
 * the editor's own: nothing can be dropped into a description, and Ctrl+K or Cmd+K opens
 * the link bar instead of reaching the workspace's search shortcut.
 */
export function guardEditingArea(area: HTMLElement, openLinkBar: () => void): () => void {
  const refuseDrag = (event: DragEvent) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = "none";
  };
  const refuseDrop = (event: DragEvent) => {
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  const onKeyDown = (event: KeyboardEvent) => {
    if (!(event.ctrlKey || event.metaKey) || event.key.toLowerCase() !== "k") return;
    event.preventDefault();
    event.stopPropagation();
    openLinkBar();
  };
  area.addEventListener("dragenter", refuseDrag, true);
  area.addEventListener("dragover", refuseDrag, true);
  area.addEventListener("drop", refuseDrop, true);
  area.addEventListener("keydown", onKeyDown, true);
  return () => {
    area.removeEventListener("dragenter", refuseDrag, true);
    area.removeEventListener("dragover", refuseDrag, true);
    area.removeEventListener("drop", refuseDrop, true);
    area.removeEventListener("keydown", onKeyDown, true);
  };
}

/** The editor on the area: div lines, no automatic links, every fragment through the policy. */
export function createDescriptionEditor(area: HTMLElement): Squire {
  const editor = new Squire(area, {
    blockTag: "DIV",
    addLinks: false,
    sanitizeToDOMFragment: (html) => sanitizeDescriptionToFragment(html),
    // The client logs nothing; an edit that fails inside the editor simply does not happen.
    didError: () => {},
  });
  // Subscript and superscript have shortcuts but no place in a description.
  for (const key of ["Ctrl-Shift-5", "Ctrl-Shift-6", "Meta-Shift-5", "Meta-Shift-6"]) {
    editor.setKeyHandler(key, null);
  }
  // A paste that the policy reduces to nothing must not replace the selected text.
  editor.addEventListener("willPaste", (event) => {
    const { fragment } = (event as CustomEvent<{ fragment: DocumentFragment }>).detail;
    if (!fragment.hasChildNodes()) event.preventDefault();
  });
  return editor;
}

/** The text of the area as it is rendered, line breaks included. */
export function renderedText(area: HTMLElement): string {
  // jsdom has no layout and no innerText; its textContent is the nearest it can give.
  return typeof area.innerText === "string" ? area.innerText : (area.textContent ?? "");
}
