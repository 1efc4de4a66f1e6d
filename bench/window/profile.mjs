// Where the time of the Board's first render and of an unchanged refresh goes: Chromium's
// CPU profile of each, from a client built without minifying (so functions keep their
// names), signed in against a real server with a workspace of `tasks` tasks.
// Run by bench/window/run.sh --profile, which builds the server first.
//   node bench/window/profile.mjs [tasks]
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { BOARD_DRAWN, NEXT_REFRESH, WATCH_BOARD, asFunction } from "./probes.mjs";
import { openBenchPage, signInPage } from "./chromium.mjs";

const total = Number(process.argv[2] ?? 5000);
const SHOWN = 14;
// The probes' own functions (probes.mjs), run from evaluated scripts without a file.
const PROBE = new Set(["frame", "look", "states", "gapIn", "busyIn", "typicalIn", "drawn", "onmessage", "channel.port1.onmessage"]);

// Self and inclusive milliseconds per function (name, file and line) of a V8 CPU profile,
// leaving out the probes' own work.
function summarise(title, { nodes, samples, timeDeltas }) {
  const byId = new Map(nodes.map((node) => [node.id, node]));
  const parent = new Map();
  for (const node of nodes) for (const child of node.children ?? []) parent.set(child, node.id);
  const keyOf = ({ callFrame: f }) => `${f.functionName || "(anonymous)"} ${f.url ? `${basename(f.url)}:${f.lineNumber + 1}` : ""}`.trim();
  const self = new Map();
  const inclusive = new Map();
  let busy = 0;
  const stackOf = (id) => {
    const stack = [];
    for (let at = id; at !== undefined; at = parent.get(at)) stack.push(byId.get(at));
    return stack;
  };
  samples.forEach((id, i) => {
    const ms = (timeDeltas[i + 1] ?? 0) / 1000;
    const stack = stackOf(id);
    if (stack.some(({ callFrame: f }) => !f.url && PROBE.has(f.functionName))) return;
    const node = byId.get(id);
    const key = keyOf(node);
    self.set(key, (self.get(key) ?? 0) + ms);
    if (key !== "(idle)" && key !== "(program)") busy += ms;
    const seen = new Set();
    for (const frame of stack) {
      const k = keyOf(frame);
      if (seen.has(k)) continue;
      seen.add(k);
      inclusive.set(k, (inclusive.get(k) ?? 0) + ms);
    }
  });
  const top = (map, skip) =>
    [...map].filter(([k]) => !skip.has(k)).sort((a, b) => b[1] - a[1]).slice(0, SHOWN).map(([k, v]) => `    ${v.toFixed(1).padStart(8)} ms  ${k}`);
  const outer = new Set(["(root)", "(idle)", "(program)"]);
  console.log([`${title}: ${busy.toFixed(0)} ms busy`, "  self:", ...top(self, outer), "  inclusive:", ...top(inclusive, outer)].join("\n"));
}

const work = mkdtempSync(join(tmpdir(), "orbilo-bench-profile-"));
const stack = [() => rmSync(work, { recursive: true, force: true })];
try {
  const { server, page } = await openBenchPage(work, total, stack);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Profiler.enable");
  await cdp.send("Profiler.setSamplingInterval", { interval: 200 });
  await page.evaluate(asFunction(WATCH_BOARD), [total]);
  await cdp.send("Profiler.start");
  await signInPage(page, server);
  const board = await page.evaluate(asFunction(BOARD_DRAWN, true), []);
  summarise(`Board first render, ${total} tasks (${board.ms.toFixed(0)} ms from the state request)`, (await cdp.send("Profiler.stop")).profile);
  const tasks = await page.evaluate(() => globalThis.__longTasks.map((t) => `${t.ms.toFixed(0)} ms at ${t.start.toFixed(0)}`));
  console.log(`  long tasks: ${tasks.join(", ") || "none"}`);

  await cdp.send("Profiler.start");
  const refresh = await page.evaluate(asFunction(NEXT_REFRESH, true), []);
  summarise(`unchanged refresh, ${total} tasks (longest frame gap ${refresh.gap.toFixed(0)} ms)`, (await cdp.send("Profiler.stop")).profile);
} finally {
  while (stack.length) await stack.pop()();
}
