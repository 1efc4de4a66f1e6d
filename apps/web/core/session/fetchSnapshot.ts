import { decodeSnapshotInSlices, type Snapshot } from "../records";
import { sendAction, type Answer } from "../transport";
import { nextTask } from "../turns";

export const SNAPSHOT_TOO_SLOW = "The server did not answer in time. Please try again.";

/**
 * A snapshot not read by then counts as a failed fetch: over a link that went
 * silent the answer never comes, and the workspace would never show offline.
 */
export const SNAPSHOT_TIME_LIMIT_MS = 20_000;

/**
 * `abandon` is the cache's: a fetch it abandons is called off, so no two ever
 * run at once. The fetch ends when called off even while it still waits for a
 * token refresh.
 */
export async function fetchSnapshot(spaceId: number, abandon: AbortSignal): Promise<Snapshot> {
  const callOff = new AbortController();
  const stop = () => callOff.abort();
  abandon.addEventListener("abort", stop, { once: true });
  let tooSlow = false;
  const timer = setTimeout(() => {
    tooSlow = true;
    stop();
  }, SNAPSHOT_TIME_LIMIT_MS);
  try {
    const answer = await new Promise<Answer>((resolve, reject) => {
      callOff.signal.addEventListener("abort", () => reject(new Error(tooSlow ? SNAPSHOT_TOO_SLOW : "Fetch abandoned.")), { once: true });
      sendAction("state", { space: spaceId === 0 ? null : spaceId }, true, callOff.signal).then(resolve, reject);
    });
    return await decodeSnapshotInSlices(answer, nextTask);
  } finally {
    clearTimeout(timer);
    abandon.removeEventListener("abort", stop);
  }
}
