import type { Subscribe } from "./types";

/**
 * The live channel, loaded the first time a snapshot names a live key so that
 * it stays out of the start-up bundle. A failed load rejects, and the
 * controller carries on with polling alone.
 */
export const subscribeLive: Subscribe = async (spaceId, key, onChange) => {
  const live = await import("../live");
  return live.subscribe(spaceId, key, onChange);
};
