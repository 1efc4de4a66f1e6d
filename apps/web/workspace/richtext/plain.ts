const ENTITIES: Record<string, string> = {
  "&": "&amp;",
  "<": "&lt;",
  ">": "&gt;",
  "\u00a0": "&nbsp;",
};

/** A plain description as HTML: one div per line, an empty line as a div holding a line break. */
export function plainToHtml(text: string): string {
  return text
    .split(/\r?\n/)
    .map((line) =>
      line === "" ? "<div><br></div>" : `<div>${line.replace(/[&<>\u00a0]/g, (c) => ENTITIES[c] ?? c)}</div>`,
    )
    .join("");
}
