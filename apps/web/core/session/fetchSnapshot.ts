import { decodeSnapshotInSlices, type Snapshot } from "../records";
import { NoAnswerError, sendAction, type Answer, type Transport } from "../transport";
import { nextTask } from "../turns";

export const SNAPSHOT_TOO_SLOW = "The server did not answer in time. Please try again.";

/**
 * A fetch that hears nothing from the server for this long counts as failed: over
 * a link that went silent the answer never comes, and the workspace would never
 * show offline. Silence, not the whole transfer: a large workspace over a slow
 * link that keeps delivering takes as long as it takes.
 */
export const SNAPSHOT_SILENCE_LIMIT_MS = 20_000;

/**
 * `abandon` is the cache's: a fetch it abandons is called off, so no two ever
 * run at once. The fetch ends when called off even while it still waits for a
 * token refresh.
 */
export async function fetchSnapshot(spaceId: number, abandon: AbortSignal, send: Transport["sendAction"] = sendAction): Promise<Snapshot> {
  const callOff = new AbortController();
  const stop = () => callOff.abort();
  abandon.addEventListener("abort", stop, { once: true });
  let silent = false;
  let timer: ReturnType<typeof setTimeout> | undefined;
  // The clock starts with the request and again each time the server is heard from. A large
  // answer comes in hundreds of parts: each only notes the time, and the one timer looks at it.
  let lastHeard = Date.now();
  const heard = () => {
    lastHeard = Date.now();
  };
  const watch = (wait: number) => {
    timer = setTimeout(() => {
      const quiet = Date.now() - lastHeard;
      if (quiet < SNAPSHOT_SILENCE_LIMIT_MS) return watch(SNAPSHOT_SILENCE_LIMIT_MS - quiet);
      silent = true;
      stop();
    }, wait);
  };
  watch(SNAPSHOT_SILENCE_LIMIT_MS);
  try {
    const answer = await new Promise<Answer>((resolve, reject) => {
      callOff.signal.addEventListener("abort", () => reject(silent ? new NoAnswerError(SNAPSHOT_TOO_SLOW) : new Error("Fetch abandoned.")), {
        once: true,
      });
      send("state", { space: spaceId === 0 ? null : spaceId }, true, { signal: callOff.signal, heard }).then(resolve, reject);
    });
    // The whole answer is here; checking it is the client's own work, not the link's.
    clearTimeout(timer);
    return await decodeSnapshotInSlices(answer, nextTask);
  } finally {
    clearTimeout(timer);
    abandon.removeEventListener("abort", stop);
  }
}
