import { openLiveChannel } from "./channel";

/**
 * Keeps the workspace's live channel open and calls `onChange` for every
 * "changed" event on it. Returns the function that ends the subscription.
 */
export function subscribe(spaceId: number, key: string, onChange: () => void): () => void {
  return openLiveChannel({ spaceId, key, onChange: () => onChange() }).stop;
}
