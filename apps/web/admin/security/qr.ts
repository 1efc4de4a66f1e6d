import qrcode from "qrcode-generator";

export interface QrPath {
  /** Modules per side, without the quiet zone. */
  size: number;
  /** One SVG path of unit squares, one per dark module, offset by the quiet zone. */
  d: string;
}

/** Scanners want four light modules around the code. */
export const QUIET_ZONE = 4;

/** The QR code of `text` (error correction M, the smallest version that fits) as an SVG path. */
export function qrPath(text: string): QrPath {
  const qr = qrcode(0, "M");
  qr.addData(text, "Byte");
  qr.make();
  const size = qr.getModuleCount();
  let d = "";
  for (let row = 0; row < size; row++) {
    for (let col = 0; col < size; col++) {
      if (qr.isDark(row, col)) d += `M${col + QUIET_ZONE} ${row + QUIET_ZONE}h1v1h-1z`;
    }
  }
  return { size, d };
}
