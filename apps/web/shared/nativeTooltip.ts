/**
 * Takes down the platform's tooltip of whatever the pointer rested on, once a dialog or
 * sheet covers it. WebKit asks for a tooltip only when the pointer moves, so one shown
 * before the dialog opened would stay over its backdrop until the next move. A scroll of
 * the page makes WebKit move a stand-in pointer over what now lies under the real one
 * (a backdrop without a tooltip), so the page scrolls one pixel and back, in two frames.
 */
export function dismissNativeTooltip(doc: Document = document): void {
  const root = doc.scrollingElement as HTMLElement | null;
  const view = doc.defaultView;
  if (!root || !view) return;
  const html = doc.documentElement;
  const spacer = doc.createElement("div");
  spacer.setAttribute("aria-hidden", "true");
  spacer.style.cssText = "position:absolute;top:0;left:0;width:1px;height:calc(100vh + 1px);visibility:hidden;pointer-events:none";
  // Hidden overflow: the page scrolls without a scroll bar showing up for the frame.
  const overflow = html.style.overflow;
  html.style.overflow = "hidden";
  doc.body.append(spacer);
  root.scrollTop = 1;
  view.requestAnimationFrame(() => {
    root.scrollTop = 0;
    spacer.remove();
    html.style.overflow = overflow;
  });
}
