// The two sides the footprint benchmarks compare: the host's automation build driven
// through WebKitWebDriver, and the same client build in Debian's Chromium as an `--app`
// window driven over its DevTools port. Both run under one Xvfb against one local
// server with the demo data. Run through memory.sh / coldstart.sh, which build what is
// needed and set ORBILO_E2E_PORT, ORBILO_E2E_TLS, ORBILO_BUILD_DIR, ORBILO_SERVER and
// ORBILO_WEB_DIR.
import { spawn } from "node:child_process";
import { createHash, X509Certificate } from "node:crypto";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, sep } from "node:path";
import { chromium } from "playwright-core";
import { Session, makeSandbox, startDriver } from "../../tests/desktop/harness.mjs";
import { signIn as signInHost, startServer } from "../../tests/e2e/host/window.mjs";

const PASSWORD = "demo-footprint-password";

// Page-side conditions, the same source on both sides. `settle` bodies call `done`.
export const SIGN_IN_SHOWN = `return [...document.querySelectorAll("h1")].some((h) => h.textContent === "Welcome back")`;
export const BOARD_DRAWN = `return document.querySelectorAll(".board .card-key").length > 0 && document.fonts.status === "loaded"`;

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// One machine-readable figure; bench/run.sh collects these lines.
// `reference` may carry a note after its number ("330 MiB when filed").
export function row(figure, value, reference, target, unit, note = "") {
  const ratio = value / reference;
  return ["ROW", figure, `${value.toFixed(0)} ${unit}`, `${reference.toFixed(0)} ${unit}${note}`,
    `${ratio.toFixed(2)}×`, `≤ ${target.toFixed(1)}×`, ratio <= target ? "ok" : "OVER"].join("\t");
}

export async function until(check, what, timeoutMs = 30_000) {
  for (let waited = 0; waited < timeoutMs; waited += 50) {
    if (await check()) return;
    await new Promise((ok) => setTimeout(ok, 50));
  }
  throw new Error(`${what} never showed`);
}

// ---- the local server and the client over plain http, as the browser tests serve it

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".png": "image/png",
  ".svg": "image/svg+xml", ".woff2": "font/woff2" };

function serveFolder(dir) {
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url ?? "/", "http://x").pathname);
    const file = normalize(join(dir, path));
    const body = await readFile(file.startsWith(dir + sep) ? file : join(dir, "index.html")).catch(() =>
      readFile(join(dir, "index.html")));
    response.writeHead(200, { "Content-Type": TYPES[extname(file)] ?? "text/html" }).end(body);
  });
  return new Promise((ok) =>
    server.listen(0, "127.0.0.1", () =>
      ok({ origin: `http://127.0.0.1:${server.address().port}`, stop: () => new Promise((done) => server.close(done)) })));
}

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

/** PSS in KiB of each process of the tree under `root`, and their sum. */
export function treePss(root) {
  const parts = processTree(root).map(({ pid, comm }) => {
    let kib = 0;
    try {
      kib = Number(/^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, "utf8"))?.[1] ?? 0);
    } catch {
      // ended meanwhile
    }
    return { pid, comm, kib };
  });
  return { kib: parts.reduce((sum, p) => sum + p.kib, 0), parts };
}

/** The process started as `binary` below `root` (the driver launches it through a shell). */
export function findBelow(root, comm) {
  return processTree(root).find((p) => comm.startsWith(p.comm))?.pid;
}

// ---- the host

/** The host in a fresh profile, launched by its own WebKitWebDriver. */
export async function launchHost(display) {
  const sandbox = makeSandbox();
  sandbox.env.DISPLAY = display;
  sandbox.env.MESA_SHADER_CACHE_DISABLE = "true";
  const driver = await startDriver(sandbox.env);
  const session = await Session.start(driver, sandbox);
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
    async signIn({ email, password }) {
      await page.getByLabel("Email").fill(email);
      await page.getByLabel("Password").fill(password);
      await page.getByRole("button", { name: "Sign in", exact: true }).click();
    },
    async stop() {
      await browser.close().catch(() => {});
      if (child.exitCode === null) {
        const ended = new Promise((done) => child.once("exit", done));
        child.kill("SIGTERM");
        await ended;
      }
      rmSync(profile, { recursive: true, force: true, maxRetries: 10 });
    },
  };
}
