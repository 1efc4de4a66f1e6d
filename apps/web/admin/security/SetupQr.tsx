import { useMemo } from "react";
import { otpauthAddress } from "./rules";
import { QUIET_ZONE, qrPath } from "./qr";

/** The set-up key as a QR code for authenticator apps; drawn inline, since the page loads no remote images. */
export function SetupQr({ secret, account }: { secret: string; account: string }) {
  const { size, d } = useMemo(() => qrPath(otpauthAddress(secret, account)), [secret, account]);
  const side = size + 2 * QUIET_ZONE;
  return (
    <svg
      className="setup-qr"
      role="img"
      aria-label="QR code of the setup key"
      viewBox={`0 0 ${side} ${side}`}
      shapeRendering="crispEdges"
    >
      <rect width={side} height={side} fill="#fff" />
      <path d={d} fill="#000" />
    </svg>
  );
}
