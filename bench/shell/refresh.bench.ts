// @vitest-environment node
// Prints what the periodic refresh of a 5,000-task workspace costs on its way
// from the answer's text to the cache (transport, check, structural sharing),
// against a bare JSON.parse of the same text measured in the same run.
// Run: npx vitest run --config bench/shell/vitest.config.ts refresh (BENCH_TASKS=n for another size).
import { QueryClient, replaceEqualDeep } from "@tanstack/react-query";
import { expect, it } from "vitest";
import { decodeSnapshot } from "../../apps/web/core/records";
import { createTransport } from "../../apps/web/core/transport";
import { fixtureSnapshot, fixtureTask } from "../../apps/web/workspace/shell/fixture";

const TASKS = Number(process.env.BENCH_TASKS ?? 5000);
const RUNS = 15;

function answerText(title: string): string {
  const tasks = Array.from({ length: TASKS }, (_, i) => fixtureTask(i + 1, { title: i === 0 ? title : `Task number ${i + 1}` }));
  return JSON.stringify({ ...fixtureSnapshot(), tasks });
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[sorted.length >> 1]!;
}

async function time(run: (i: number) => unknown): Promise<number> {
  const samples: number[] = [];
  for (let i = 0; i < RUNS; i++) {
    const start = performance.now();
    await run(i);
    samples.push(performance.now() - start);
  }
  return median(samples);
}

it("prints the cost of a refresh against a bare parse", async () => {
  const texts = [answerText("First"), answerText("Second")];
  let next = texts[0]!;
  // The first request exchanges a stored token for access, as the app's does.
  const transport = createTransport({
    origin: () => "https://bench.invalid",
    fetch: async (url) => (String(url).endsWith("/refresh") ? Response.json({ access: "a", refresh: "r" }) : new Response(next)),
    credential: async (value) => (value === undefined ? "stored" : ""),
  });
  const cache = new QueryClient();
  const refresh = () =>
    cache.fetchQuery({ queryKey: ["board", 10], staleTime: 0, queryFn: async () => decodeSnapshot(await transport.sendAction("state", {}, false)) });

  const parse = await time(() => JSON.parse(next));
  const check = await time(() => decodeSnapshot(JSON.parse(next))) - parse;
  const kept = decodeSnapshot(JSON.parse(texts[1]!));
  const sharing = await time(() => replaceEqualDeep(kept, decodeSnapshot(JSON.parse(next)))) - check - parse;
  await refresh();
  const unchanged = await time(refresh);
  const changed = await time((i) => {
    next = texts[(i + 1) % 2]!;
    return refresh();
  });
  expect(cache.getQueryData(["board", 10])).toBeDefined();
  const bytes = Buffer.byteLength(next);
  console.log(
    [
      "",
      `Refresh of ${TASKS} tasks, ${(bytes / 1e6).toFixed(1)} MB answer (median of ${RUNS})`,
      `  bare JSON.parse: ${parse.toFixed(1)} ms`,
      `  unchanged answer, text to cache: ${unchanged.toFixed(1)} ms (${(unchanged / parse).toFixed(2)}x the parse)`,
      `  one task changed, text to cache: ${changed.toFixed(1)} ms (${(changed / parse).toFixed(2)}x the parse)`,
      `    of which the check about ${check.toFixed(1)} ms and the structural sharing about ${sharing.toFixed(1)} ms`,
      "",
    ].join("\n"),
  );
}, 120_000);
