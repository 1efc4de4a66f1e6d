// Starts what the desktop tests need (Xvfb, WebKitWebDriver, the host) and stops it again.
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync, readFileSync, existsSync, chmodSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

export const buildDir = resolve(process.env.ORBILO_BUILD_DIR ?? "build");
export const releasedBinary = join(buildDir, "src/orbilo");
export const automationBinary = join(buildDir, "src/orbilo-automation");

function once(child, event) {
  return new Promise((ok) => child.once(event, (...args) => ok(args)));
}

function exited(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return once(child, "exit");
}

// A private home for one test run: XDG folders (web view data) and a scratch folder.
export function makeSandbox() {
  const root = mkdtempSync(join(tmpdir(), "orbilo-desktop-"));
  const env = {
    ...process.env,
    HOME: root,
    XDG_DATA_HOME: join(root, "data"),
    XDG_CACHE_HOME: join(root, "cache"),
    XDG_CONFIG_HOME: join(root, "config"),
  };
  return { root, env, remove: () => rmSync(root, { recursive: true, force: true }) };
}

// Xvfb picks a free display itself and tells us which one through -displayfd.
export async function startXvfb() {
  const child = spawn("Xvfb", ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"], {
    stdio: ["ignore", "ignore", "pipe", "pipe"],
  });
  let stderr = "";
  child.stderr.on("data", (d) => (stderr += d));
  const display = await new Promise((ok, fail) => {
    let text = "";
    child.stdio[3].on("data", (d) => {
      text += d;
      if (text.includes("\n")) ok(`:${text.trim()}`);
    });
    child.once("exit", () => fail(new Error(`Xvfb did not start: ${stderr}`)));
  });
  return {
    display,
    async stop() {
      child.kill("SIGTERM");
      await exited(child);
    },
  };
}

async function freePort() {
  const server = createServer();
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const { port } = server.address();
  await new Promise((ok) => server.close(ok));
  return port;
}

async function waitForHttp(url, child) {
  for (let i = 0; i < 200; i++) {
    if (child.exitCode !== null) throw new Error("WebKitWebDriver exited early");
    try {
      await fetch(url);
      return;
    } catch {
      await new Promise((ok) => setTimeout(ok, 25));
    }
  }
  throw new Error(`no answer from ${url}`);
}

// WebKitWebDriver launches the host itself, so a small wrapper records when the host
// started (in ms since the epoch) and its exit status.
function writeLauncher(dir, binary) {
  const launcher = join(dir, "launch.sh");
  const statusFile = join(dir, "exit-status");
  const startFile = join(dir, "start-ns");
  writeFileSync(
    launcher,
    `#!/bin/sh\ndate +%s%N > "${startFile}"\n"${binary}"\necho $? > "${statusFile}.tmp" && mv "${statusFile}.tmp" "${statusFile}"\n`,
  );
  chmodSync(launcher, 0o755);
  return { launcher, statusFile, startFile };
}

export async function startDriver(env) {
  const port = await freePort();
  const child = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], { env, stdio: "ignore" });
  const base = `http://127.0.0.1:${port}`;
  await waitForHttp(`${base}/status`, child);
  return {
    base,
    async stop() {
      child.kill("SIGTERM");
      await exited(child);
    },
  };
}

export class Session {
  constructor(base, id, { statusFile, startFile }) {
    this.base = base;
    this.id = id;
    this.statusFile = statusFile;
    this.startFile = startFile;
  }

  static async start(driver, sandbox, binary = automationBinary) {
    const { launcher, ...files } = writeLauncher(sandbox.root, binary);
    const answer = await request(driver.base, "POST", "/session", {
      capabilities: { alwaysMatch: { "webkitgtk:browserOptions": { binary: launcher, args: [] } } },
    });
    return new Session(driver.base, answer.sessionId, files);
  }

  command(method, path, body) {
    return request(this.base, method, `/session/${this.id}${path}`, body);
  }

  execute(script, ...args) {
    return this.command("POST", "/execute/sync", { script, args });
  }

  executeAsync(script, ...args) {
    return this.command("POST", "/execute/async", { script, args });
  }

  // When the host process was started, in ms since the epoch.
  startedAt() {
    return Number(BigInt(readFileSync(this.startFile, "utf8").trim()) / 1000n) / 1000;
  }

  title() {
    return this.command("GET", "/title");
  }

  screenshot() {
    return this.command("GET", "/screenshot").then((b64) => Buffer.from(b64, "base64"));
  }

  // Resolves with the host's exit status once it has ended.
  async exitStatus(timeoutMs = 10000) {
    for (let waited = 0; waited < timeoutMs; waited += 25) {
      if (existsSync(this.statusFile)) return Number(readFileSync(this.statusFile, "utf8").trim());
      await new Promise((ok) => setTimeout(ok, 25));
    }
    throw new Error("the host did not exit");
  }

  async end() {
    await request(this.base, "DELETE", `/session/${this.id}`).catch(() => {});
  }
}

async function request(base, method, path, body) {
  const res = await fetch(base + path, {
    method,
    headers: { "content-type": "application/json" },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = await res.json();
  if (!res.ok) throw new Error(`${method} ${path}: ${json.value?.error}: ${json.value?.message}`);
  return json.value;
}

// Number of distinct colours of a PNG, by ImageMagick.
export function colourCount(png, dir) {
  const file = join(dir, "shot.png");
  writeFileSync(file, png);
  const out = spawnSync("identify", ["-format", "%k", file], { encoding: "utf8" });
  if (out.status !== 0) throw new Error(out.stderr);
  return Number(out.stdout);
}

// Runs a binary to its end and returns its status and standard error.
export function runToEnd(binary, env, timeoutMs = 15000) {
  const child = spawn(binary, [], { env, stdio: ["ignore", "ignore", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (d) => (stderr += d));
  const timer = setTimeout(() => child.kill("SIGKILL"), timeoutMs);
  return exited(child).then(() => {
    clearTimeout(timer);
    return { status: child.exitCode, signal: child.signalCode, stderr };
  });
}
