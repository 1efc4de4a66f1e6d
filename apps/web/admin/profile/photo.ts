// Rules of the profile photo chooser: the size limit as people read it, and
// what one choice of files leads to.

const MB = 1048576;

/** The limit in megabytes as a short decimal: 2, 1.5, 1.43 (never a long fraction). */
export function photoLimitMegabytes(maxBytes: number): string {
  const mb = maxBytes / MB;
  const rounded = Math.round(mb * 100) / 100;
  // A limit under 5 KB would read as 0 MB; two significant digits keep it true.
  return String(rounded > 0 || mb === 0 ? rounded : Number(mb.toPrecision(2)));
}

export function photoTooLargeMessage(maxBytes: number): string {
  return `Choose a photo that is ${photoLimitMegabytes(maxBytes)} MB or smaller.`;
}

export type PhotoChoice =
  | { readonly kind: "none" }
  | { readonly kind: "refused"; readonly message: string }
  | { readonly kind: "send"; readonly file: File };

/** Only the first chosen file counts; one over the limit is refused before anything is sent. */
export function choosePhoto(files: ArrayLike<File> | null | undefined, maxBytes: number): PhotoChoice {
  const file = files?.[0];
  if (!file) return { kind: "none" };
  if (file.size > maxBytes) return { kind: "refused", message: photoTooLargeMessage(maxBytes) };
  return { kind: "send", file };
}

export const PHOTO_TYPES = "image/png,image/jpeg,image/webp";
