/** The local reference server that `./run` starts. */
export const DEFAULT_DEVICE_API_ORIGIN = "https://localhost:8443";

const BUILD_HINT =
  "The device API origin must be an HTTPS address. Set VITE_DEVICE_API_ORIGIN to the HTTPS origin " +
  "of the API server (for example https://api.example.com) and build the client again.";

function isHttpsOrigin(text: string): boolean {
  if (!text.startsWith("https://")) return false;
  try {
    return new URL(text).hostname !== "";
  } catch {
    return false;
  }
}

/**
 * The origin every request goes to, from the build setting. Checked on each
 * request rather than at start-up, so that a misconfigured build shows this
 * message where a request fails instead of a blank window.
 */
export function deviceApiOrigin(configured: string | undefined = import.meta.env.VITE_DEVICE_API_ORIGIN): string {
  const origin = configured === undefined || configured === "" ? DEFAULT_DEVICE_API_ORIGIN : configured;
  if (!isHttpsOrigin(origin)) throw new Error(BUILD_HINT);
  return origin.endsWith("/") ? origin.slice(0, -1) : origin;
}
