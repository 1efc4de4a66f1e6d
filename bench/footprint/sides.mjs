// The two sides the footprint benchmarks compare: the host's automation build driven
// through WebKitWebDriver, and the same client build in Debian's Chromium as an `--app`
// window driven over its DevTools port. Both run under one Xvfb against one local
// server with the demo data. Run through memory.sh / coldstart.sh, which build what is
// needed and set ORBILO_E2E_PORT, ORBILO_E2E_TLS, ORBILO_BUILD_DIR, ORBILO_SERVER and
// ORBILO_WEB_DIR.
import { spawn, spawnSync } from "node:child_process";
import { createHash, X509Certificate } from "node:crypto";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { Session, makeSandbox, startDriver, startXvfb } from "../../tests/desktop/harness.mjs";
import { signIn as signInHost, startServer } from "../../tests/e2e/host/window.mjs";
import { signInPage } from "../window/chromium.mjs";
import { serveFolder } from "../window/site.mjs";
import { uniqueResidentKib } from "./pages.mjs";

const PASSWORD = "demo-footprint-password";

// Page-side conditions, the same source on both sides. `settle` bodies call `done`.
export const SIGN_IN_SHOWN = `return [...document.querySelectorAll("h1")].some((h) => h.textContent === "Welcome back")`;
export const BOARD_DRAWN = `return document.querySelectorAll(".board .card-key").length > 0 && document.fonts.status === "loaded"`;

export async function until(check, what, timeoutMs = 30_000) {
  for (let waited = 0; waited < timeoutMs; waited += 50) {
    if (await check()) return;
    await new Promise((ok) => setTimeout(ok, 50));
  }
  throw new Error(`${what} never showed`);
}

// ---- the local server and the client over plain http, as the browser tests serve it

/** The demo server on the host's built-in port, open to the host and to the http copy of the client. */
export async function startStage() {
  const site = await serveFolder(process.env.ORBILO_WEB_DIR);
  const data = mkdtempSync(join(tmpdir(), "orbilo-footprint-"));
  const server = await startServer(data, PASSWORD, { origins: [site.origin] });
  return {
    site,
    server,
    async stop() {
      await server.stop();
      await site.stop();
      rmSync(data, { recursive: true, force: true });
    },
  };
}

// ---- processes and their memory

function parents() {
  const map = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      map.set(Number(name), { ppid: Number(fields[1]), comm: stat.slice(stat.indexOf("(") + 1, stat.lastIndexOf(")")) });
    } catch {
      // ended meanwhile
    }
  }
  return map;
}

/** The process and all its descendants: [{pid, comm}]. */
export function processTree(root) {
  const all = parents();
  const tree = [root];
  for (let i = 0; i < tree.length; i++) {
    for (const [pid, { ppid }] of all) if (ppid === tree[i]) tree.push(pid);
  }
  return tree.filter((pid) => all.has(pid)).map((pid) => ({ pid, comm: all.get(pid).comm }));
}

/**
 * Memory in KiB of the tree under `root`: `unique`, each physical page present in any of
 * its processes counted once (pages.mjs), which other processes on the machine cannot
 * move; beside it PSS of each process and their sum, and the private part alone (USS).
 * PSS shares library pages with every other process mapping them, so it drops when other
 * WebKit or Chromium processes run on the machine.
 */
export function treeMemory(root) {
  const parts = processTree(root).map(({ pid, comm }) => {
    let text = "";
    try {
      text = readFileSync(`/proc/${pid}/smaps_rollup`, "utf8");
    } catch {
      // ended meanwhile
    }
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, "m").exec(text)?.[1] ?? 0);
    return { pid, comm, kib: field("Pss"), privateKib: field("Private_Clean") + field("Private_Dirty") };
  });
  const sum = (key) => parts.reduce((total, p) => total + p[key], 0);
  return { unique: uniqueResidentKib(parts.map((p) => p.pid)), kib: sum("kib"), privateKib: sum("privateKib"), parts };
}

/** The process started as `binary` below `root` (the driver launches it through a shell). */
export function findBelow(root, comm) {
  return processTree(root).find((p) => comm.startsWith(p.comm))?.pid;
}

// ---- the host

/**
 * The host in a fresh profile, launched by its own WebKitWebDriver; signed out unless
 * `signedIn`, which keeps the refresh token the run before left in the keyring; `binary`
 * is another build of it (the baseline); without it, the automation build of this checkout.
 */
export async function launchHost(display, { signedIn = false, binary } = {}) {
  // A fresh start also means no refresh token left in the keyring by the run before.
  if (!signedIn) spawnSync("secret-tool", ["clear", "service", "com.corvane.quil", "account", "refresh"]); // fails when there is none
  const sandbox = makeSandbox();
  sandbox.env.DISPLAY = display;
  sandbox.env.MESA_SHADER_CACHE_DISABLE = "true";
  const driver = await startDriver(sandbox.env);
  const session = await Session.start(driver, sandbox, { binary });
  return {
    session,
    startedAt: () => session.startedAt(),
    check: (source) => session.execute(source),
    settle: (body) => session.executeAsync(`const done = arguments[arguments.length - 1];\n${body}`),
    pid: () => findBelow(driver.pid, "orbilo-automation"),
    signIn: (server) => signInHost(session, server),
    async stop() {
      await session.command("DELETE", "/window").catch(() => {});
      await session.exitStatus().catch(() => {});
      await session.end();
      await driver.stop();
      sandbox.remove();
    },
  };
}

// ---- Chromium

function spki(certFile) {
  const key = new X509Certificate(readFileSync(certFile)).publicKey.export({ type: "spki", format: "der" });
  return createHash("sha256").update(key).digest("base64");
}

/** Debian's Chromium (its wrapper execs the browser, so the pid stays) as an app window on `url`, in a fresh profile; `startedAt` is when it was spawned. */
export async function launchChromium(display, url) {
  const profile = mkdtempSync(join(tmpdir(), "orbilo-chromium-"));
  const args = [
    `--app=${url}`, `--user-data-dir=${profile}`, "--window-size=1360,880", "--remote-debugging-port=0",
    "--no-first-run", "--no-default-browser-check", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--password-store=basic",
    `--ignore-certificate-errors-spki-list=${spki(join(process.env.ORBILO_E2E_TLS, "cert.pem"))}`,
  ];
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const startedAt = Date.now();
  const child = spawn(process.env.ORBILO_CHROMIUM ?? "/usr/bin/chromium", args, {
    env: { ...process.env, DISPLAY: display },
    stdio: "ignore",
  });
  const portFile = join(profile, "DevToolsActivePort");
  await until(() => existsSync(portFile) && readFileSync(portFile, "utf8").includes("\n"), "Chromium's DevTools port");
  const browser = await chromium.connectOverCDP(`http://127.0.0.1:${readFileSync(portFile, "utf8").split("\n")[0]}`);
  let page;
  await until(() => (page = browser.contexts()[0]?.pages().find((p) => p.url().startsWith(url))), "Chromium's app page");
  return {
    page,
    startedAt: () => startedAt,
    check: (source) => page.evaluate(`(() => { ${source} })()`),
    settle: (body) => page.evaluate(`new Promise((done) => { ${body} })`),
    pid: () => child.pid,
    signIn: (server) => signInPage(page, server),
    async stop() {
      await browser.close().catch(() => {});
      if (child.exitCode === null) {
        const ended = new Promise((done) => child.once("exit", done));
        child.kill("SIGTERM");
        await ended;
      }
      // Its helper processes may still write into the profile for a moment.
      try {
        rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
      } catch {
        // left for the system's temporary-file cleaning
      }
    },
  };
}

/**
 * Runs `measure(app, stage)` on a fresh host and a fresh Chromium (and the baseline host
 * when built) in turn, `runs` times, so all sides see the same machine; resolves with each
 * side's figures.
 */
export async function measureBoth(runs, measure) {
  const xvfb = await startXvfb();
  const stage = await startStage();
  const sides = {
    host: () => launchHost(xvfb.display),
    chromium: () => launchChromium(xvfb.display, `${stage.site.origin}/index.html`),
  };
  // The host before its memory work, built by baseline.sh when drive.sh is asked for it.
  const baseline = process.env.ORBILO_BASELINE_BINARY;
  if (baseline) sides.baseline = () => launchHost(xvfb.display, { binary: baseline });
  // ORBILO_SIDES=host measures only the host, for comparing two states of it quickly.
  const only = process.env.ORBILO_SIDES?.split(",");
  if (only) for (const name of Object.keys(sides)) if (!only.includes(name)) delete sides[name];
  // Every side has a list, empty when it was left out.
  const figures = { host: [], chromium: [], baseline: [], all: { host: [], chromium: [], baseline: [] } };
  try {
    for (let run = 1; run <= runs; run++) {
      for (const [name, launch] of Object.entries(sides)) {
        const app = await launch();
        try {
          const measured = await measure(app, stage);
          const { value, note } = measured;
          figures[name].push(value);
          figures.all[name].push(measured);
          console.log(`run ${run} ${name}: ${note}`);
        } finally {
          await app.stop();
        }
      }
    }
  } finally {
    await stage.stop();
    await xvfb.stop();
  }
  return figures;
}
