// What the window benchmarks share: the server with a workspace of a given size, and the
// same client in Chromium, signed in from its sign-in card.
import { createHash, X509Certificate } from "node:crypto";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { chromium } from "playwright-core";
import { startServer } from "../../tests/e2e/host/window.mjs";
import { addWorkspace, growWorkspace, query } from "../seed.mjs";
import { serveFolder } from "./site.mjs";

const PASSWORD = "bench-window-password";

/** The demo accounts, the owner's sign-in opening a workspace of `total` tasks in one project. */
export function startBenchServer(data, total, ...origins) {
  return startServer(data, PASSWORD, {
    origins,
    prepare: (database, email) => {
      const [owner] = query(database, `SELECT id FROM users WHERE email = '${email}'`);
      const space = addWorkspace(database, { owner, name: `Benchmark ${total}` });
      growWorkspace(database, { space, owner, tasks: total, projects: 1 });
    },
  });
}

/** Debian's Chromium, accepting the server's certificate (the PEM file `cert`) and no other. */
export function launchChromium(cert) {
  const key = new X509Certificate(readFileSync(cert)).publicKey.export({ type: "spki", format: "der" });
  return chromium.launch({
    executablePath: process.env.ORBILO_CHROMIUM ?? "/usr/bin/chromium",
    headless: true,
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync",
      `--ignore-certificate-errors-spki-list=${createHash("sha256").update(key).digest("base64")}`],
    chromiumSandbox: process.getuid?.() !== 0,
  });
}

// Stands in for the host's presence flag and bridge, as the client's browser tests do.
function hostStandIn() {
  let token = "";
  Object.defineProperty(globalThis, "isDesktopHost", { value: true });
  Object.defineProperty(globalThis, "hostBridge", {
    value: { invoke: (command, args = {}) => Promise.resolve(args.value == null ? token : ((token = args.value), "")) },
  });
}

// Every main-thread task over 50 ms and every animation frame, from the page's first script on.
function watchLongTasks() {
  globalThis.__longTasks = [];
  new PerformanceObserver((list) => globalThis.__longTasks.push(...list.getEntries().map((e) => ({ start: e.startTime, ms: e.duration })))).observe({ type: "longtask" });
  globalThis.__frames = [];
  const frame = (t) => {
    globalThis.__frames.push(t);
    globalThis.requestAnimationFrame(frame);
  };
  globalThis.requestAnimationFrame(frame);
}

/** A fresh profile on the client at `origin`, showing its sign-in card. */
export async function openSignIn(browser, origin) {
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
  await context.addInitScript(hostStandIn);
  await context.addInitScript(watchLongTasks);
  const page = await context.newPage();
  await page.goto(origin);
  await page.getByText("Welcome back").waitFor();
  return { context, page };
}

export async function signInPage(page, { email, password }) {
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
}

/**
 * The sign-in card of the client in `web` (without it, the worktree's client built into
 * `work` unminified, so functions keep their names) against a server with a workspace of
 * `total` tasks. What it started goes onto `stack`, the last first to stop.
 */
export async function openBenchPage(work, total, stack, web) {
  if (!web) {
    web = join(work, "web");
    execFileSync("npx", ["vite", "build", "--config", "apps/web/vite.config.ts", "--outDir", web, "--emptyOutDir", "--minify", "false", "--logLevel", "warn"], {
      env: { ...process.env, VITE_DEVICE_API_ORIGIN: `https://localhost:${process.env.ORBILO_E2E_PORT}` },
      stdio: "inherit",
    });
  }
  const site = await serveFolder(web);
  stack.push(() => site.stop());
  const server = await startBenchServer(join(work, "server"), total, site.origin);
  stack.push(() => server.stop());
  const browser = await launchChromium(join(process.env.ORBILO_E2E_TLS, "cert.pem"));
  stack.push(() => browser.close());
  const { page } = await openSignIn(browser, site.origin);
  return { browser, server, page };
}

