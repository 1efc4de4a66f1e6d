// Rules of the attachment picker: size texts and the all-or-nothing choice.

const KB = 1024;
const MB = 1048576;

/** A file size as the picker shows it: 512 B, 14 KB, 2.4 MB. */
export function formatSize(bytes: number): string {
  if (bytes < KB) return `${bytes} B`;
  if (bytes < MB) return `${Math.round(bytes / KB)} KB`;
  return `${(bytes / MB).toFixed(1)} MB`;
}

/**
 * The size limit in megabytes as a short number: 10, or 2.5. Rounded down to a
 * tenth, so a file of the size shown is never refused; a limit under 0.1 MB
 * keeps two significant digits.
 */
export function limitMegabytes(limitBytes: number): string {
  const megabytes = limitBytes / MB;
  const tenths = Math.floor(megabytes * 10 + 1e-9) / 10;
  return String(tenths > 0 ? tenths : Number(megabytes.toPrecision(2)));
}

export type FileChoice =
  | { readonly kind: "none" }
  | { readonly kind: "refused"; readonly message: string }
  | { readonly kind: "added"; readonly pending: File[] };

/** A choice is taken whole or not at all: one file over the limit refuses every file in it. */
export function chooseFiles(pending: readonly File[], chosen: readonly File[], limitBytes: number): FileChoice {
  if (chosen.length === 0) return { kind: "none" };
  if (chosen.some((file) => file.size > limitBytes)) {
    return { kind: "refused", message: `Choose attachments that are ${limitMegabytes(limitBytes)} MB or smaller.` };
  }
  return { kind: "added", pending: [...pending, ...chosen] };
}
