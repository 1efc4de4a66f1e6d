// The Board's first render and the unchanged 12-s refresh of the real app, signed in
// against a real orbilo-server whose workspace holds 60, 1,000 and 5,000 tasks: in the
// real window (the host's automation build, WebKitGTK, under Xvfb) and in Chromium.
// Run by bench/window/run.sh, which builds the host and the server and starts the keyring.
//   node bench/window/board.mjs [runs]
import { execFileSync } from "node:child_process";
import { createHash, X509Certificate } from "node:crypto";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { Session, makeSandbox, startDriver, startXvfb } from "../../tests/desktop/harness.mjs";
import { press, startServer, typeInto, waitForText } from "../../tests/e2e/host/window.mjs";
import { median, ms, row } from "../row.mjs";
import { addWorkspace, growWorkspace, query } from "../seed.mjs";
import { BARE_PARSE, BOARD_DRAWN, NEXT_REFRESH, WATCH_BOARD, asFunction } from "./probes.mjs";
import { serveFolder } from "./site.mjs";

const runs = Number(process.argv[2] ?? 5);
const SIZES = (process.env.BENCH_SIZES ?? "60,1000,5000").split(",").map(Number);
const LARGEST = SIZES.at(-1);
const PASSWORD = "bench-window-password";
const apiOrigin = `https://localhost:${process.env.ORBILO_E2E_PORT}`;
const tls = process.env.ORBILO_E2E_TLS;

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
    await session.execute(WATCH_BOARD, total);
    await typeInto(session, "Email", server.email);
    await typeInto(session, "Password", server.password);
    await press(session, "Sign in");
    const board = check(await session.executeAsync(BOARD_DRAWN));
    if (!measureRefresh) return { board };
    const refresh = check(await session.executeAsync(NEXT_REFRESH));
    const parse = check(await session.executeAsync(BARE_PARSE, apiOrigin, server.email, server.password));
    return { board, refresh, parse };
  } finally {
    await session.end();
    await session.exitStatus().catch(() => {});
    // The next run starts at the sign-in card again.
    execFileSync("secret-tool", ["clear", "service", "com.corvane.quil", "account", "refresh"]);
  }
}

// Stands in for the host's presence flag and bridge, as the client's browser tests do.
function hostStandIn() {
  let token = "";
  Object.defineProperty(window, "isDesktopHost", { value: true });
  Object.defineProperty(window, "hostBridge", {
    value: { invoke: (command, args = {}) => Promise.resolve(args.value == null ? token : ((token = args.value), "")) },
  });
}

// Every main-thread task over 50 ms, from the page's first script on.
function watchLongTasks() {
  window.__longTasks = [];
  new PerformanceObserver((list) => window.__longTasks.push(...list.getEntries().map((e) => ({ start: e.startTime, ms: e.duration })))).observe({ type: "longtask" });
}

async function inChromium(browser, site, server, total, measureRefresh) {
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  try {
    await context.addInitScript(hostStandIn);
    await context.addInitScript(watchLongTasks);
    const page = await context.newPage();
    await page.goto(site.origin);
    await page.getByText("Welcome back").waitFor();
    await page.evaluate(asFunction(WATCH_BOARD), [total]);
    await page.getByLabel("Email").fill(server.email);
    await page.getByLabel("Password").fill(server.password);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    const board = check(await page.evaluate(asFunction(BOARD_DRAWN, true), []));
    board.longest = await page.evaluate(() => Math.max(0, ...window.__longTasks.map((t) => t.ms)));
    if (!measureRefresh) return { board };
    const refresh = check(await page.evaluate(asFunction(NEXT_REFRESH, true), []));
    const parse = check(await page.evaluate(asFunction(BARE_PARSE, true), [apiOrigin, server.email, server.password]));
    return { board, refresh, parse };
  } finally {
    await context.close();
  }
}

function spki(pemFile) {
  const key = new X509Certificate(readFileSync(pemFile)).publicKey.export({ type: "spki", format: "der" });
  return createHash("sha256").update(key).digest("base64");
}

const work = mkdtempSync(join(tmpdir(), "orbilo-bench-window-"));
const stack = [() => rmSync(work, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 })];
const results = { webkit: {}, chromium: {} };
try {
  const site = await serveFolder(join(process.env.ORBILO_BUILD_DIR, "../web"));
  stack.push(() => site.stop());
  const browser = await chromium.launch({
    executablePath: process.env.ORBILO_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
      `--ignore-certificate-errors-spki-list=${spki(join(tls, "cert.pem"))}`],
    chromiumSandbox: process.getuid?.() !== 0,
  });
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
    const server = await startServer(join(work, `server-${total}`), PASSWORD, {
      origins: [site.origin],
      prepare: (database, email) => {
        const [owner] = query(database, `SELECT id FROM users WHERE email = '${email}'`);
        const space = addWorkspace(database, { owner, name: `Benchmark ${total}` });
        growWorkspace(database, { space, owner, tasks: total, projects: 1 });
      },
    });
    try {
      for (const [side, measure] of [["webkit", (last) => inWebKit(driver, sandbox, server, total, last)], ["chromium", (last) => inChromium(browser, site, server, total, last)]]) {
        const samples = [];
        for (let run = 0; run < runs; run++) samples.push(await measure(total === LARGEST && run === runs - 1));
        results[side][total] = samples;
        const board = samples.map((s) => s.board.ms);
        console.log(`${side} ${total} tasks: board first render ${board.map((v) => v.toFixed(0)).join(", ")} ms (state answer ${median(samples.map((s) => s.board.answer)).toFixed(0)} ms)` +
          (side === "chromium" ? `; longest task ${median(samples.map((s) => s.board.longest)).toFixed(0)} ms` : ""));
      }
    } finally {
      await server.stop();
    }
  }
} finally {
  while (stack.length) await stack.pop()();
}

const rows = [];
for (const [side, name] of [["webkit", "real window (WebKitGTK)"], ["chromium", "Chromium"]]) {
  const firstAt = (total) => median(results[side][total].map((s) => s.board.ms));
  const [small, middle] = SIZES;
  rows.push(row({ figure: `Board first render, ${LARGEST.toLocaleString("en-US")} tasks, ${name}`, now: `${ms(firstAt(LARGEST))} (${ms(firstAt(middle))} at ${middle.toLocaleString("en-US")})`, reference: `${ms(firstAt(small))} at ${small}`, ratio: firstAt(LARGEST) / firstAt(small), limit: 2 }));
  if (side === "chromium") {
    const longest = median(results.chromium[LARGEST].map((s) => s.board.longest));
    rows.push(row({ figure: `longest main-thread task, Board first render at ${LARGEST.toLocaleString("en-US")}, Chromium`, now: ms(longest), reference: "50 ms", ratio: longest / 50, limit: 1, target: "no task over 50 ms" }));
  }
  const { refresh, parse } = results[side][LARGEST].at(-1);
  rows.push(row({ figure: `unchanged 12-s refresh at ${LARGEST.toLocaleString("en-US")} tasks, longest frame gap, ${name}`, now: `${ms(refresh.gap)} (quiet ${ms(refresh.quiet)})`, reference: `bare JSON.parse ${ms(parse.ms)} of ${(parse.bytes / 1e6).toFixed(1)} MB`, ratio: refresh.gap / parse.ms, limit: 1.5 }));
}
console.log(rows.join("\n"));
