// Starts what the desktop tests need (Xvfb, WebKitWebDriver, the host) and stops it again.
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, mkdirSync, rmSync, writeFileSync, readFileSync, existsSync, chmodSync } from "node:fs";
import { createServer as createHttpsServer } from "node:https";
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
  // The web view's helper processes may still be flushing their caches for a moment after
  // the host has gone; a folder left in the temporary directory is harmless, a failed test
  // run over it is not.
  const remove = () => {
    try {
      rmSync(root, { recursive: true, force: true, maxRetries: 10 });
    } catch {
      // left for the system's temporary-file cleaning
    }
  };
  return { root, env, remove };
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
// started (in ms since the epoch) and its exit status. Each name gets files of its own,
// for hosts that run side by side.
function writeLauncher(dir, binary, name) {
  const launcher = join(dir, `${name}.sh`);
  const statusFile = join(dir, `${name}.exit-status`);
  const startFile = join(dir, `${name}.start-ns`);
  rmSync(statusFile, { force: true });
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
    pid: child.pid,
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

  static async start(driver, sandbox, { binary = automationBinary, name = "host" } = {}) {
    const { launcher, ...files } = writeLauncher(sandbox.root, binary, name);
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

  // WebKit takes the picture with the next frame the page paints, and a page at rest
  // painted without compositing draws none: the picture would never come. While it is
  // taken, a transparent outline on the root comes and goes frame by frame, which
  // repaints and shows nothing.
  async screenshot() {
    await this.execute(`const root = document.documentElement.style;
      const flip = () => { root.outline = root.outline ? "" : "1px solid transparent"; window.orbiloShotFrame = requestAnimationFrame(flip); };
      flip();`);
    try {
      return Buffer.from(await this.command("GET", "/screenshot"), "base64");
    } finally {
      await this.execute(`cancelAnimationFrame(window.orbiloShotFrame); document.documentElement.style.outline = "";`).catch(() => {});
    }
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

// An https server on localhost with the development certificate the host trusts.
export async function startHttpsServer(handler) {
  const tls = join(buildDir, "dev-tls");
  const server = createHttpsServer(
    { cert: readFileSync(join(tls, "cert.pem")), key: readFileSync(join(tls, "key.pem")) },
    handler,
  );
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return {
    origin: `https://localhost:${server.address().port}`,
    stop: () =>
      new Promise((ok) => {
        server.closeAllConnections();
        server.close(ok);
      }),
  };
}

// Resolves with the file's text once it exists and `complete` accepts it (a download is
// written into its final name while it runs).
export async function waitForFile(path, complete = (text) => text.endsWith("\n"), timeoutMs = 10000) {
  let text = null;
  for (let waited = 0; waited < timeoutMs; waited += 25) {
    text = existsSync(path) ? readFileSync(path, "utf8") : null;
    if (text !== null && complete(text)) return text;
    await new Promise((ok) => setTimeout(ok, 25));
  }
  throw new Error(`${path} did not appear in full (last seen: ${JSON.stringify(text)})`);
}

// Makes a fake default browser that writes each address it is asked to open to `record`.
export function installFakeBrowser(sandbox) {
  const record = join(sandbox.root, "browser-opened");
  const script = join(sandbox.root, "fake-browser.sh");
  writeFileSync(script, `#!/bin/sh\nprintf '%s\\n' "$1" >> "${record}"\n`);
  chmodSync(script, 0o755);
  const apps = join(sandbox.env.XDG_DATA_HOME, "applications");
  mkdirSync(apps, { recursive: true });
  mkdirSync(sandbox.env.XDG_CONFIG_HOME, { recursive: true });
  writeFileSync(
    join(apps, "fake-browser.desktop"),
    `[Desktop Entry]\nType=Application\nName=Fake browser\nExec=${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n`,
  );
  writeFileSync(
    join(sandbox.env.XDG_CONFIG_HOME, "mimeapps.list"),
    "[Default Applications]\nx-scheme-handler/http=fake-browser.desktop\nx-scheme-handler/https=fake-browser.desktop\n",
  );
  return record;
}

// Calls the bridge from the page the session is on; resolves with ["ok", value] or ["error", value].
export function invokeFromPage(session, command, args) {
  return session.executeAsync(
    `const done = arguments[arguments.length - 1];
     window.hostBridge.invoke(arguments[0], arguments[1]).then((v) => done(["ok", v]), (e) => done(["error", e]));`,
    command,
    args,
  );
}

// Xvfb, the driver and a session of the automation build in a fresh sandbox; `stop` ends
// them all, also after a failure.
// A sandbox passed in is kept, so that a second start can see what the first one left.
export async function startHost({ prepare, sandbox: given } = {}) {
  const sandbox = given ?? makeSandbox();
  const stack = given ? [] : [() => sandbox.remove()];
  const stop = async () => {
    while (stack.length) await stack.pop()();
  };
  try {
    prepare?.(sandbox);
    const xvfb = await startXvfb();
    stack.push(() => xvfb.stop());
    sandbox.env.DISPLAY = xvfb.display;
    const driver = await startDriver(sandbox.env);
    stack.push(() => driver.stop());
    const session = await Session.start(driver, sandbox);
    stack.push(() => session.end());
    return { sandbox, session, stop };
  } catch (error) {
    await stop();
    throw error;
  }
}
