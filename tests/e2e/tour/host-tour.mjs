// The screenshot tour in the real window: the host's automation build under Xvfb,
// signed in to a local server with the demo data, one PNG per screen and width.
//   node host-tour.mjs FOLDER
// Needs ORBILO_E2E_PORT, ORBILO_E2E_TLS, ORBILO_BUILD_DIR and ORBILO_SERVER, as
// scripts/screenshots.sh sets them, and a keyring (tests/credential/with-keyring.sh).
import { execFile, spawn } from "node:child_process";
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { promisify } from "node:util";
import { Session, makeSandbox, startDriver, startXvfb } from "../../desktop/harness.mjs";
import { STOPS, SETTLED, reach } from "./screens.mjs";

const run = promisify(execFile);
const folder = process.argv[2];
const { ORBILO_E2E_PORT: port, ORBILO_E2E_TLS: tls, ORBILO_SERVER: serverBinary } = process.env;
const WIDTHS = [1360, 560];
const HEIGHT = 880;

async function startServer(data) {
  const password = "demo-tour-password";
  const settings = ["--data", data, "--demo-password", password];
  const { stdout } = await run(serverBinary, ["seed-demo", ...settings]);
  const email = /^\s+(\S+@\S+)\s+owner\s*$/m.exec(stdout)?.[1];
  const child = spawn(
    serverBinary,
    ["serve", ...settings, "--port", port, "--tls-cert", join(tls, "cert.pem"), "--tls-key", join(tls, "key.pem"),
      "--origins", "orbilo://orbilo.localhost"],
    { stdio: ["ignore", "pipe", "inherit"] },
  );
  await new Promise((ready, fail) => {
    child.stdout.on("data", (chunk) => String(chunk).includes("listening") && ready());
    child.once("exit", (code) => fail(new Error(`orbilo-server ended with ${code}`)));
  });
  return {
    email,
    password,
    stop: () => new Promise((done) => (child.exitCode !== null ? done() : (child.once("exit", done), child.kill()))),
  };
}

const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

async function find(session, xpath) {
  const found = await session.command("POST", "/element", { using: "xpath", value: xpath });
  return found[ELEMENT];
}

async function typeInto(session, label, text) {
  const id = await find(session, `//label[normalize-space()='${label}']/following-sibling::input`);
  await session.command("POST", `/element/${id}/value`, { text });
}

async function until(session, source, what, timeoutMs = 20_000) {
  for (let waited = 0; waited < timeoutMs; waited += 100) {
    if (await session.execute(source)) return;
    await new Promise((ok) => setTimeout(ok, 100));
  }
  throw new Error(`${what} never showed`);
}

// The window as the screen shows it: Xvfb has no window manager, so no frame either.
async function photograph(session, display, file) {
  const { x, y, width, height } = await session.command("GET", "/window/rect");
  await run("import", ["-display", display, "-window", "root", "-crop", `${width}x${height}+${x}+${y}`, "+repage", file]);
}

async function resize(session, width) {
  await session.command("POST", "/window/rect", { width, height: HEIGHT });
  await until(session, `return window.innerWidth === ${width}`, `a ${width} px wide window`);
}

const stack = [];
try {
  mkdirSync(folder, { recursive: true });
  const sandbox = makeSandbox();
  stack.push(() => sandbox.remove());
  sandbox.env.MESA_SHADER_CACHE_DISABLE = "true";
  const server = await startServer(join(sandbox.root, "server"));
  stack.push(() => server.stop());
  const xvfb = await startXvfb();
  stack.push(() => xvfb.stop());
  sandbox.env.DISPLAY = xvfb.display;
  const driver = await startDriver(sandbox.env);
  stack.push(() => driver.stop());
  const session = await Session.start(driver, sandbox);
  stack.push(() => session.end());

  await until(session, 'return document.body.innerText.includes("Welcome back")', "the sign-in card");
  for (const width of WIDTHS) {
    await resize(session, width);
    await until(session, SETTLED, "a settled sign-in card");
    await photograph(session, xvfb.display, join(folder, `signin-${width}.png`));
  }
  await typeInto(session, "Email", server.email);
  await typeInto(session, "Password", server.password);
  const signInButton = await find(session, "//button[normalize-space()='Sign in']");
  await session.command("POST", `/element/${signInButton}/click`, {});
  await until(session, 'return !!document.querySelector("[aria-label=\'Search tasks\']")', "the workspace");

  const shot = (source) => session.execute(source);
  for (const width of WIDTHS) {
    await resize(session, width);
    for (const stop of STOPS) {
      if (!(await reach(stop, shot))) continue;
      await photograph(session, xvfb.display, join(folder, `${stop.name}-${width}.png`));
    }
  }
  console.log(`The real window's screens are in ${folder}`);
} finally {
  while (stack.length) await stack.pop()();
}
