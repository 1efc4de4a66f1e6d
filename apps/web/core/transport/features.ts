/** The answer header in which a server names what it does beyond the action catalogue. */
export const FEATURES_HEADER = "Orbilo-Features";

/** The server keeps request ids: a change re-sent with the same `Orbilo-Request` is carried out once. */
export const REQUEST_ID_FEATURE = "request-id";

/** True when the header's comma-separated list names the feature; names are compared without case. */
export function announces(header: string | null, feature: string): boolean {
  if (header === null) return false;
  const wanted = feature.toLowerCase();
  return header.split(",").some((name) => name.trim().toLowerCase() === wanted);
}
