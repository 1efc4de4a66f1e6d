// The Board's first render and the unchanged 12-s refresh of the real app, signed in
// against a real orbilo-server whose workspace holds 60, 1,000 and 5,000 tasks: in the
// real window (the host's automation build, WebKitGTK, under Xvfb) and in Chromium.
// Run by bench/window/run.sh, which builds the host and the server and starts the keyring.
//   node bench/window/board.mjs [runs]
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Session, makeSandbox, startDriver, startXvfb } from "../../tests/desktop/harness.mjs";
import { press, typeInto, waitForText } from "../../tests/e2e/host/window.mjs";
import { median, ms, row } from "../row.mjs";
import { BARE_PARSE, BOARD_DRAWN, NEXT_REFRESH, SETTLED, WATCH_BOARD, asFunction } from "./probes.mjs";
import { launchChromium, openSignIn, signInPage, startBenchServer } from "./chromium.mjs";
import { serveFolder } from "./site.mjs";

const runs = Number(process.argv[2] ?? 5);
const SIZES = (process.env.BENCH_SIZES ?? "60,1000,5000").split(",").map(Number);
const LARGEST = SIZES.at(-1);
const apiOrigin = `https://localhost:${process.env.ORBILO_E2E_PORT}`;
const tls = process.env.ORBILO_E2E_TLS;

const REFRESHES = 3;

// The median of several of the app's own refreshes, one after the other in the same page.
async function refreshes(next) {
  const seen = [];
  for (let i = 0; i < REFRESHES; i++) seen.push(check(await next()));
  return { gap: median(seen.map((r) => r.gap)), quiet: median(seen.map((r) => r.quiet)), gaps: seen.map((r) => r.gap) };
}

function check(result) {
  if (result?.error) throw new Error(result.error);
  return result;
}

// The real window: a fresh host and profile for every run, signed in from its sign-in card.
async function inWebKit(driver, sandbox, server, total, measureRefresh) {
  const session = await Session.start(driver, sandbox);
  try {
    await session.command("POST", "/timeouts", { script: 120_000 });
    await waitForText(session, "Welcome back");
    check(await session.executeAsync(SETTLED));
    await session.execute(WATCH_BOARD, total);
    await typeInto(session, "Email", server.email);
    await typeInto(session, "Password", server.password);
    await press(session, "Sign in");
    const board = check(await session.executeAsync(BOARD_DRAWN));
    if (!measureRefresh) return { board };
    const refresh = await refreshes(() => session.executeAsync(NEXT_REFRESH));
    const parse = check(await session.executeAsync(BARE_PARSE, apiOrigin, server.email, server.password));
    return { board, refresh, parse };
  } finally {
    await session.end();
    await session.exitStatus().catch(() => {});
    // The next run starts at the sign-in card again.
    execFileSync("secret-tool", ["clear", "service", "com.corvane.quil", "account", "refresh"]);
  }
}

async function inChromium(browser, site, server, total, measureRefresh) {
  const { context, page } = await openSignIn(browser, site.origin);
  try {
    check(await page.evaluate(asFunction(SETTLED, true), []));
    await page.evaluate(asFunction(WATCH_BOARD), [total]);
    // Only the tasks from signing in on: loading the page is the cold start's figure.
    const signedInAt = await page.evaluate(() => performance.now());
    await signInPage(page, server);
    const board = check(await page.evaluate(asFunction(BOARD_DRAWN, true), []));
    // The board's first render takes in what it does right after its first frame
    // (the long columns' stand-by cards, the avatar pictures).
    await page.evaluate(() => new Promise((settled) => setTimeout(settled, 2000)));
    board.tasks = await page.evaluate((from) => globalThis.__longTasks.filter((t) => t.start >= from).map((t) => ({ at: t.start - from, ms: t.ms })), signedInAt);
    board.longest = Math.max(0, ...board.tasks.map((t) => t.ms));
    if (!measureRefresh) return { board };
    const refresh = await refreshes(() => page.evaluate(asFunction(NEXT_REFRESH, true), []));
    const parse = check(await page.evaluate(asFunction(BARE_PARSE, true), [apiOrigin, server.email, server.password]));
    return { board, refresh, parse };
  } finally {
    await context.close();
  }
}

const work = mkdtempSync(join(tmpdir(), "orbilo-bench-window-"));
const stack = [() => rmSync(work, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 })];
const results = { webkit: {}, chromium: {} };
try {
  const site = await serveFolder(join(process.env.ORBILO_BUILD_DIR, "../web"));
  stack.push(() => site.stop());
  const browser = await launchChromium(join(tls, "cert.pem"));
  stack.push(() => browser.close());
  const xvfb = await startXvfb();
  stack.push(() => xvfb.stop());
  const sandbox = makeSandbox();
  stack.push(() => sandbox.remove());
  // WebKit's helper processes outlive the host by a moment; without a shader cache
  // they have nothing left to write into the sandbox by then.
  sandbox.env.MESA_SHADER_CACHE_DISABLE = "true";
  sandbox.env.DISPLAY = xvfb.display;
  const driver = await startDriver(sandbox.env);
  stack.push(() => driver.stop());

  for (const total of SIZES) {
    const server = await startBenchServer(join(work, `server-${total}`), total, site.origin);
    try {
      for (const [side, measure] of [["webkit", (last) => inWebKit(driver, sandbox, server, total, last)], ["chromium", (last) => inChromium(browser, site, server, total, last)]]) {
        const samples = [];
        for (let run = 0; run < runs; run++) samples.push(await measure(total === LARGEST && run === runs - 1));
        results[side][total] = samples;
        const { refresh } = samples.at(-1);
        if (refresh) console.log(`${side} ${total} tasks: longest frame gap of each refresh ${refresh.gaps.map((v) => v.toFixed(0)).join(", ")} ms`);
        const board = samples.map((s) => s.board.ms);
        const of = (key) => median(samples.map((s) => s.board[key])).toFixed(0);
        console.log(`${side} ${total} tasks: board first render ${board.map((v) => v.toFixed(0)).join(", ")} ms; medians from the state request: answer ${of("answer")} ms, cards in the document ${of("inDom")} ms, drawn ${of("ms")} ms` +
          (side === "chromium" ? `; longest task ${of("longest")} ms; tasks over 50 ms after signing in: ${samples.map((s) => s.board.tasks.map((t) => `${t.ms.toFixed(0)} ms at ${t.at.toFixed(0)}`).join(" + ") || "none").join("; ")}` : ""));
      }
    } finally {
      await server.stop();
    }
  }
} finally {
  while (stack.length) await stack.pop()();
}

const NAMES = { webkit: "real window (WebKitGTK)", chromium: "Chromium" };
const large = LARGEST.toLocaleString("en-US");
const rows = [];
for (const side of ["webkit", "chromium"]) {
  const firstAt = (total) => median(results[side][total].map((s) => s.board.ms));
  const [small, middle] = SIZES;
  rows.push(row({ figure: `Board first render, ${large} tasks, ${NAMES[side]}`, now: `${ms(firstAt(LARGEST))} (${ms(firstAt(middle))} at ${middle.toLocaleString("en-US")})`, reference: `${ms(firstAt(small))} at ${small}`, ratio: firstAt(LARGEST) / firstAt(small), limit: 2 }));
}
const longest = median(results.chromium[LARGEST].map((s) => s.board.longest));
rows.push(row({ figure: `longest main-thread task, Board first render at ${large}, Chromium`, now: ms(longest), reference: "50 ms", ratio: longest / 50, limit: 1, target: "no task over 50 ms" }));
for (const side of ["webkit", "chromium"]) {
  const { refresh, parse } = results[side][LARGEST].at(-1);
  rows.push(row({ figure: `unchanged 12-s refresh at ${large} tasks, longest frame gap, ${NAMES[side]}`, now: `${ms(refresh.gap)} (quiet ${ms(refresh.quiet)})`, reference: `bare JSON.parse ${ms(parse.ms)} of ${(parse.bytes / 1e6).toFixed(1)} MB`, ratio: refresh.gap / parse.ms, limit: 1.5 }));
}
console.log(rows.join("\n"));
