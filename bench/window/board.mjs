// The Board's first render, the unchanged 12-s refresh and scrolling of the real app, signed
// in against a real orbilo-server whose workspace holds 60, 1,000, 5,000 and 20,000 tasks: in
// the real window (the host's automation build, WebKitGTK, under Xvfb) and in Chromium.
// Run by bench/window/run.sh, which builds the host and the server and starts the keyring.
//   node bench/window/board.mjs [runs]
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { Session, makeSandbox, startDriver, startXvfb } from "../../tests/desktop/harness.mjs";
import { press, typeInto, waitForText } from "../../tests/e2e/host/window.mjs";
import { median, ms, row } from "../row.mjs";
import { BARE_PARSE, BOARD_DRAWN, NEXT_REFRESH, SCROLL_GAPS, SETTLED, WATCH_BOARD, asFunction } from "./probes.mjs";
import { launchChromium, openSignIn, signInPage, startBenchServer } from "./chromium.mjs";
import { serveFolder } from "./site.mjs";

const runs = Number(process.argv[2] ?? 5);
const SIZES = (process.env.BENCH_SIZES ?? "60,1000,5000,20000").split(",").map(Number);
const LARGEST = SIZES.at(-1);
// The refresh and the scroll are measured on this board, or the largest below it.
const STEADY = Math.max(...SIZES.filter((size) => size <= 5000));
const apiOrigin = `https://localhost:${process.env.ORBILO_E2E_PORT}`;
const tls = process.env.ORBILO_E2E_TLS;

const REFRESHES = 3;
// Scrolling: 4 s at 40 px a frame (2,400 px a second at 60 Hz), the board and the plain
// scroller in turn, twice each.
const SCROLL_MS = 4000;
const SCROLL_STEP = 40;
const SCROLLS = 2;

async function scrolls(run, total) {
  const board = [];
  const plain = [];
  for (let i = 0; i < SCROLLS; i++) {
    board.push(check(await run(".board", total)));
    plain.push(check(await run("plain", total)));
  }
  return { board: median(board.map((r) => r.p95)), plain: median(plain.map((r) => r.p95)), boardMedian: median(board.map((r) => r.median)), plainMedian: median(plain.map((r) => r.median)), all: { board, plain } };
}

// The median of several of the app's own refreshes, one after the other in the same page.
async function refreshes(next) {
  const seen = [];
  for (let i = 0; i < REFRESHES; i++) seen.push(check(await next()));
  const of = (key) => median(seen.map((r) => r[key]));
  return { busy: of("busy"), quietBusy: of("quietBusy"), gap: of("gap"), quiet: of("quiet"), gaps: seen.map((r) => r.gap), busies: seen.map((r) => r.busy) };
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
    const scroll = await scrolls((target, count) => session.executeAsync(SCROLL_GAPS, target, count, SCROLL_MS, SCROLL_STEP), total);
    return { board, refresh, parse, scroll };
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
    // The Long Tasks API sees nothing under 50 ms; the frames show how long the page went without drawing.
    board.frameGap = await page.evaluate((from) => {
      const frames = globalThis.__frames.filter((t) => t >= from);
      let longest = 0;
      for (let i = 1; i < frames.length; i++) longest = Math.max(longest, frames[i] - frames[i - 1]);
      return longest;
    }, signedInAt);
    if (!measureRefresh) return { board };
    const refresh = await refreshes(() => page.evaluate(asFunction(NEXT_REFRESH, true), []));
    const parse = check(await page.evaluate(asFunction(BARE_PARSE, true), [apiOrigin, server.email, server.password]));
    const scroll = await scrolls((target, count) => page.evaluate(asFunction(SCROLL_GAPS, true), [target, count, SCROLL_MS, SCROLL_STEP]), total);
    return { board, refresh, parse, scroll };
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
        for (let run = 0; run < runs; run++) samples.push(await measure(total === STEADY && run === runs - 1));
        results[side][total] = samples;
        const { refresh, scroll } = samples.at(-1);
        if (refresh) console.log(`${side} ${total} tasks: main-thread busy time of each refresh ${refresh.busies.map((v) => v.toFixed(0)).join(", ")} ms, longest frame gap ${refresh.gaps.map((v) => v.toFixed(0)).join(", ")} ms`);
        if (scroll) console.log(`${side} ${total} tasks: scrolling, 95th-percentile frame gap of each run: board ${scroll.all.board.map((r) => r.p95.toFixed(1)).join(", ")} ms, plain scroller ${scroll.all.plain.map((r) => r.p95.toFixed(1)).join(", ")} ms; medians ${scroll.boardMedian.toFixed(1)} and ${scroll.plainMedian.toFixed(1)} ms`);
        const board = samples.map((s) => s.board.ms);
        const of = (key) => median(samples.map((s) => s.board[key])).toFixed(0);
        console.log(`${side} ${total} tasks: board first render ${board.map((v) => v.toFixed(0)).join(", ")} ms; medians from the state request: answer ${of("answer")} ms, cards in the document ${of("inDom")} ms, drawn ${of("ms")} ms` +
          (side === "chromium" ? `; longest task ${of("longest")} ms, longest frame gap ${of("frameGap")} ms; tasks over 50 ms after signing in: ${samples.map((s) => s.board.tasks.map((t) => `${t.ms.toFixed(0)} ms at ${t.at.toFixed(0)}`).join(" + ") || "none").join("; ")}` : ""));
      }
    } finally {
      await server.stop();
    }
  }
} finally {
  while (stack.length) await stack.pop()();
}

const NAMES = { webkit: "real window (WebKitGTK)", chromium: "Chromium" };
const count = (total) => total.toLocaleString("en-US");
const steady = count(STEADY);
const rows = [];
for (const side of ["webkit", "chromium"]) {
  const firstAt = (total) => median(results[side][total].map((s) => s.board.ms));
  const [small] = SIZES;
  rows.push(row({ figure: `Board first render, ${steady} tasks, ${NAMES[side]}`, now: ms(firstAt(STEADY)), reference: `${ms(firstAt(small))} at ${small}`, ratio: firstAt(STEADY) / firstAt(small), limit: 2 }));
  // The largest board against the one a twentieth of its size (20,000 against 1,000), from the
  // answer's arrival: the client's part, without the server's time to write the larger answer.
  const base = SIZES.find((size) => size * 20 >= LARGEST) ?? small;
  const renderAt = (total) => median(results[side][total].map((s) => s.board.ms - s.board.answer));
  if (LARGEST > STEADY) {
    rows.push(row({
      figure: `Board first render from the answer, ${count(LARGEST)} tasks, ${NAMES[side]}`,
      now: `${ms(renderAt(LARGEST))} (${ms(firstAt(LARGEST))} from the request)`,
      reference: `${ms(renderAt(base))} at ${count(base)} (${ms(firstAt(base))})`,
      ratio: renderAt(LARGEST) / renderAt(base),
      limit: 2,
    }));
  }
}
const longest = median(results.chromium[STEADY].map((s) => s.board.longest));
const frameGap = median(results.chromium[STEADY].map((s) => s.board.frameGap));
// The Long Tasks API reports only tasks of 50 ms and more: below that it says nothing, not 0 ms.
const longestShown = longest >= 50 ? ms(longest) : "none ≥ 50 ms";
rows.push(row({ figure: `longest main-thread task, Board first render at ${steady}, Chromium`, now: `${longestShown} (longest frame gap ${ms(frameGap)})`, reference: "50 ms", ratio: longest / 50, limit: 1, target: "no task over 50 ms" }));
for (const side of ["webkit", "chromium"]) {
  const { refresh, parse, scroll } = results[side][STEADY].at(-1);
  rows.push(row({ figure: `unchanged 12-s refresh at ${steady} tasks, main-thread busy time, ${NAMES[side]}`, now: `${ms(refresh.busy)} (quiet second ${ms(refresh.quietBusy)}; longest frame gap ${ms(refresh.gap)})`, reference: `bare JSON.parse ${ms(parse.ms)} of ${(parse.bytes / 1e6).toFixed(1)} MB`, ratio: refresh.busy / parse.ms, limit: 1.5 }));
  rows.push(row({ figure: `scrolling the Board at ${steady} tasks, 95th-percentile frame gap, ${NAMES[side]}`, now: ms(scroll.board), reference: `plain scroller of ${steady} boxes ${ms(scroll.plain)}`, ratio: scroll.board / scroll.plain, limit: 1.25 }));
}
console.log(rows.join("\n"));
