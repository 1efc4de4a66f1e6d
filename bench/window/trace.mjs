// What fills each long main-thread task (over 50 ms) of the Board's first render: Chromium's
// trace, each task broken down into script (by entry function), style, layout, paint and
// garbage collection, so time the CPU profile cannot see (the browser's own work) shows too.
// Run by bench/window/run.sh --trace, which builds the server first.
//   node bench/window/trace.mjs [tasks [client build]]   without a build, one of the worktree unminified
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { BOARD_DRAWN, WATCH_BOARD, asFunction } from "./probes.mjs";
import { openBenchPage, signInPage } from "./chromium.mjs";

const total = Number(process.argv[2] ?? 5000);
const given = process.argv[3];
const LONG = 50_000; // µs
const CATEGORIES = ["devtools.timeline", "disabled-by-default-devtools.timeline", "v8", "blink", "disabled-by-default-v8.gc"];
// Browser work worth naming on its own; script is named by the function it entered.
const NAMED = new Set(["UpdateLayoutTree", "Layout", "PrePaint", "Paint", "Layerize", "ParseHTML", "ParseAuthorStyleSheet",
  "HitTest", "MajorGC", "MinorGC", "V8.GC_MC_BACKGROUND_MARKING", "v8.compile", "v8.compileModule", "Commit", "UpdateLayer"]);

function labelOf(event) {
  const data = event.args?.data ?? {};
  if (event.name === "FunctionCall" || event.name === "EvaluateScript" || event.name === "v8.evaluateModule") {
    const where = data.url ? `${basename(data.url)}:${(data.lineNumber ?? 0) + 1}` : "";
    return `script ${data.functionName || event.name} ${where}`.trim();
  }
  if (event.name === "TimerFire" || event.name === "FireAnimationFrame" || event.name === "RunMicrotasks" ||
      event.name === "EventDispatch" || event.name === "XHRReadyStateChange") return null; // look inside
  return NAMED.has(event.name) ? event.name : null;
}

// Each long task's time by label: the outermost labelled event under the task claims its span.
function breakdown(events) {
  const main = events.filter((e) => e.ph === "X" && e.dur !== undefined);
  const [rendererPid, rendererTid] = (() => {
    const thread = events.find((e) => e.name === "thread_name" && e.args?.name === "CrRendererMain");
    return [thread?.pid, thread?.tid];
  })();
  const mine = main.filter((e) => e.pid === rendererPid && e.tid === rendererTid).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const origin = mine[0]?.ts ?? 0;
  const tasks = mine.filter((e) => e.name === "RunTask" && e.dur > LONG);
  return tasks.map((task) => {
    const inside = mine.filter((e) => e !== task && e.ts >= task.ts && e.ts + e.dur <= task.ts + task.dur);
    const byLabel = new Map();
    let claimedUntil = -1;
    for (const event of inside) {
      if (event.ts < claimedUntil) continue;
      const label = labelOf(event);
      if (!label) continue;
      byLabel.set(label, (byLabel.get(label) ?? 0) + event.dur);
      claimedUntil = event.ts + event.dur;
    }
    if (process.env.TRACE_DETAIL) for (const e of inside) if (e.dur > 2000) console.log(((e.ts - task.ts) / 1000).toFixed(1), e.name, (e.dur / 1000).toFixed(1), JSON.stringify(e.args).slice(0, 160));
    const named = [...byLabel.values()].reduce((a, b) => a + b, 0);
    byLabel.set("(other)", task.dur - named);
    return { at: (task.ts - origin) / 1000, ms: task.dur / 1000, parts: [...byLabel].sort((a, b) => b[1] - a[1]) };
  });
}

const work = mkdtempSync(join(tmpdir(), "orbilo-bench-trace-"));
const stack = [() => rmSync(work, { recursive: true, force: true })];
try {
  const { browser, server, page } = await openBenchPage(work, total, stack, given);
  await page.evaluate(asFunction(WATCH_BOARD), [total]);
  await browser.startTracing(page, { categories: CATEGORIES });
  await signInPage(page, server);
  const board = await page.evaluate(asFunction(BOARD_DRAWN, true), []);
  // What the board does right after its first frame counts too.
  await page.evaluate(() => new Promise((settled) => setTimeout(settled, 2000)));
  const { traceEvents } = JSON.parse((await browser.stopTracing()).toString());
  console.log(`Board first render, ${total} tasks (${board.ms.toFixed(0)} ms from the state request): tasks over 50 ms after signing in`);
  for (const task of breakdown(traceEvents)) {
    console.log(`  ${task.ms.toFixed(0)} ms task at ${task.at.toFixed(0)} ms`);
    for (const [label, us] of task.parts.filter(([, us]) => us >= 1000)) console.log(`    ${(us / 1000).toFixed(1).padStart(8)} ms  ${label}`);
  }
} finally {
  while (stack.length) await stack.pop()();
}
