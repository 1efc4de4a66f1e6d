import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { snapshotJson } from "../records/fixture";
import { NoAnswerError, createTransport } from "../transport";
import { SNAPSHOT_SILENCE_LIMIT_MS, SNAPSHOT_TOO_SLOW, fetchSnapshot } from "./fetchSnapshot";

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

/** When the answer's head arrives, and how many milliseconds after it (and after each other) its parts do. */
interface Link {
  head: number | "never";
  gaps: number[];
  /** After the last part the body ends; a link that goes silent never ends it. */
  ends: boolean;
}

/**
 * A server behind a link the test drives by the fake clock: it answers `refresh`
 * at once and `state` with the snapshot in as many parts as the link has gaps.
 */
function slowServer(link: Link) {
  const seen = { signal: undefined as AbortSignal | undefined };
  const text = JSON.stringify(snapshotJson());
  const size = Math.ceil(text.length / Math.max(1, link.gaps.length));
  const parts = link.gaps.map((_, index) => new TextEncoder().encode(text.slice(index * size, (index + 1) * size)));
  const fetch = (async (url: string, init: RequestInit = {}) => {
    if (url.endsWith("/refresh")) return new Response(JSON.stringify({ access: "a1", refresh: "r1" }), { status: 200 });
    const signal = init.signal ?? undefined;
    seen.signal = signal;
    // The parts are counted from the head's arrival.
    const answer = () =>
      new ReadableStream<Uint8Array>({
        start(controller) {
          let at = 0;
          link.gaps.forEach((gap, index) => {
            at += gap;
            setTimeout(() => controller.enqueue(parts[index]!), at);
          });
          if (link.ends) setTimeout(() => controller.close(), at);
          signal?.addEventListener("abort", () => controller.error(signal.reason));
        },
      });
    return new Promise<Response>((resolve, reject) => {
      signal?.addEventListener("abort", () => reject(signal.reason));
      if (link.head !== "never") setTimeout(() => resolve(new Response(answer(), { status: 200 })), link.head);
    });
  }) as typeof globalThis.fetch;
  const transport = createTransport({ origin: () => "https://api.test", fetch, credential: async () => "r1" });
  return { send: transport.sendAction, seen };
}

/** The fetch with its outcome readable at any moment of the fake clock. */
function watch(promise: Promise<unknown>) {
  const outcome: { settled: boolean; value?: unknown; error?: unknown } = { settled: false };
  promise.then(
    (value) => Object.assign(outcome, { settled: true, value }),
    (error: unknown) => Object.assign(outcome, { settled: true, error }),
  );
  return outcome;
}

const LIMIT = SNAPSHOT_SILENCE_LIMIT_MS;

describe("the snapshot's time limit", () => {
  it("lets a slow link that keeps delivering finish, however long the whole answer takes", async () => {
    const { send } = slowServer({ head: LIMIT - 1000, gaps: Array(12).fill(LIMIT - 1000), ends: true });
    const outcome = watch(fetchSnapshot(7, new AbortController().signal, send));
    await vi.advanceTimersByTimeAsync(13 * LIMIT);
    await vi.waitFor(() => expect(outcome.settled).toBe(true));
    expect(outcome.error).toBeUndefined();
    expect(outcome.value).toMatchObject({ space: { id: 7 } });
  });

  it.each([
    ["no answer at all", { head: "never", gaps: [], ends: false } as Link, 0],
    ["a head and then no body", { head: 5000, gaps: [], ends: false } as Link, 5000],
    ["parts that stop coming", { head: 1000, gaps: [LIMIT - 1, LIMIT - 1, 3000], ends: false } as Link, 1000 + 2 * (LIMIT - 1) + 3000],
  ])("fails after %s once the server was silent for the limit, and calls the request off", async (_, link, lastHeard) => {
    const { send, seen } = slowServer(link);
    const outcome = watch(fetchSnapshot(7, new AbortController().signal, send));
    await vi.advanceTimersByTimeAsync(lastHeard + LIMIT - 1);
    expect(outcome.settled).toBe(false);
    await vi.advanceTimersByTimeAsync(1);
    await vi.waitFor(() => expect(outcome.settled).toBe(true));
    expect(outcome.error).toBeInstanceOf(NoAnswerError);
    expect((outcome.error as Error).message).toBe(SNAPSHOT_TOO_SLOW);
    expect(seen.signal?.aborted).toBe(true);
  });

  it("calls the request off at once when the fetch is abandoned", async () => {
    const { send, seen } = slowServer({ head: 1000, gaps: [1000, 1000], ends: false });
    const abandon = new AbortController();
    const outcome = watch(fetchSnapshot(7, abandon.signal, send));
    await vi.advanceTimersByTimeAsync(1500);
    abandon.abort();
    await vi.waitFor(() => expect(outcome.settled).toBe(true));
    expect((outcome.error as Error).message).toBe("Fetch abandoned.");
    expect(outcome.error).not.toBeInstanceOf(NoAnswerError);
    expect(seen.signal?.aborted).toBe(true);
  });
});
