// The session in the real host under Xvfb: signing in stores the refresh token
// in the (private) keyring, and a restarted host opens the workspace with it.
// Run by scripts/tests.d/50-e2e-host.sh, which builds the host against this
// test's server address and starts the keyring.
import { execFile, spawn } from "node:child_process";
import { rmSync } from "node:fs";
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { promisify } from "node:util";
import { Session, makeSandbox, startDriver, startXvfb } from "../../desktop/harness.mjs";

const run = promisify(execFile);
const port = process.env.ORBILO_E2E_PORT;
const tls = process.env.ORBILO_E2E_TLS;
const serverBinary = process.env.ORBILO_SERVER;
const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

async function startServer(data) {
  const settings = ["--data", data, "--demo-password", "demo-host-password"];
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
    password: "demo-host-password",
    stop: () => new Promise((done) => (child.exitCode !== null ? done() : (child.once("exit", done), child.kill()))),
  };
}

function storedToken() {
  return run("secret-tool", ["lookup", "service", "com.corvane.quil", "account", "refresh"]).then(
    ({ stdout }) => stdout,
    () => "",
  );
}

async function waitForText(session, text, timeoutMs = 20_000) {
  for (let waited = 0; waited < timeoutMs; waited += 100) {
    const body = await session.execute("return document.body.innerText");
    if (body.includes(text)) return body;
    await new Promise((ok) => setTimeout(ok, 100));
  }
  throw new Error(`"${text}" never showed; the page shows: ${await session.execute("return document.body.innerText")}`);
}

async function find(session, xpath) {
  const found = await session.command("POST", "/element", { using: "xpath", value: xpath });
  return found[ELEMENT];
}

async function typeInto(session, label, text) {
  const id = await find(session, `//label[normalize-space()='${label}']/following-sibling::input`);
  await session.command("POST", `/element/${id}/value`, { text });
}

async function press(session, name) {
  const id = await find(session, `//button[normalize-space()='${name}']`);
  await session.command("POST", `/element/${id}/click`, {});
}

describe("the desktop session", { skip: !port && "run through scripts/tests.d/50-e2e-host.sh" }, () => {
  let xvfb, driver, sandbox, server;

  before(async () => {
    sandbox = makeSandbox();
    // WebKit's helper processes outlive the host by a moment; without a shader
    // cache they have nothing left to write into the sandbox by then.
    sandbox.env.MESA_SHADER_CACHE_DISABLE = "true";
    server = await startServer(join(sandbox.root, "server"));
    xvfb = await startXvfb();
    sandbox.env.DISPLAY = xvfb.display;
    driver = await startDriver(sandbox.env);
  });

  after(async () => {
    await driver?.stop();
    await xvfb?.stop();
    await server?.stop();
    if (sandbox) rmSync(sandbox.root, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  });

  it("keeps the refresh token in the keyring and opens the workspace again after a restart", async () => {
    assert.equal(await storedToken(), "");
    const first = await Session.start(driver, sandbox);
    try {
      await waitForText(first, "Welcome back");
      await typeInto(first, "Email", server.email);
      await typeInto(first, "Password", server.password);
      await press(first, "Sign in");
      await waitForText(first, "Orbilo Demo");
    } finally {
      await first.end();
    }
    const token = await storedToken();
    assert.notEqual(token, "");
    assert.equal(await first.exitStatus(), 0);
    rmSync(first.statusFile, { force: true });

    const second = await Session.start(driver, sandbox);
    try {
      const shown = await waitForText(second, "Orbilo Demo");
      assert.doesNotMatch(shown, /Welcome back/);
      // The month views draw in the real web view too: the demo's dates lie around today.
      await press(second, "Calendar");
      await waitForText(second, new Date().toLocaleString("en-US", { month: "long", year: "numeric" }));
      assert.equal(await second.execute("return document.querySelectorAll('.calendar-grid td').length"), 42);
      await press(second, "Gantt");
      await waitForText(second, "Tasks (");
      assert.ok(await second.execute("return document.querySelectorAll('.timeline-row').length > 0"));
    } finally {
      await second.end();
    }
    // Its web view still writes caches on the way out; the sandbox goes after that.
    assert.equal(await second.exitStatus(), 0);
    // The restart exchanged the stored token for a new one.
    const rotated = await storedToken();
    assert.notEqual(rotated, "");
    assert.notEqual(rotated, token);
  });
});
