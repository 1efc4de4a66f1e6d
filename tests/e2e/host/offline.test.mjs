// Work in the real window while the server is down: it is kept on disk, survives
// closing and reopening the window, and arrives once the server is back; a start
// that finds no server shows the workspace kept from the last one. Run by
// scripts/tests.d/50-e2e-host.sh, inside a private session bus with an unlocked keyring.
import { execFile } from "node:child_process";
import { rmSync } from "node:fs";
import { promisify } from "node:util";
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { Session, makeSandbox, startDriver, startXvfb } from "../../desktop/harness.mjs";
import { callServer, press, signIn, startServer, typeIntoNamed, waitForText, waitForTextGone } from "./window.mjs";

const port = process.env.ORBILO_E2E_PORT;
const PASSWORD = "demo-offline-password";
const KEPT = "Saved on this computer. Orbilo will send it when the server can be reached.";

async function titlesOnServer(email, title) {
  const { access } = await callServer("login", { email, password: PASSWORD, register: false, device: "e2e" });
  const state = await callServer("state", { space: null }, access);
  return state.tasks.filter((task) => task.title === title).length;
}

describe("the real window while the server is down", { skip: !port && "run through scripts/tests.d/50-e2e-host.sh" }, () => {
  let xvfb, driver, sandbox, server;
  const data = () => join(sandbox.root, "server");

  before(async () => {
    sandbox = makeSandbox();
    sandbox.env.MESA_SHADER_CACHE_DISABLE = "true";
    server = await startServer(data(), PASSWORD);
    xvfb = await startXvfb();
    sandbox.env.DISPLAY = xvfb.display;
    driver = await startDriver(sandbox.env);
  });

  after(async () => {
    // The keyring is the suite's: the next file starts signed out.
    await promisify(execFile)("secret-tool", ["clear", "service", "com.corvane.quil", "account", "refresh"]).catch(() => {});
    await driver?.stop();
    await xvfb?.stop();
    await server?.stop();
    if (sandbox) rmSync(sandbox.root, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  });

  it("keeps a change across closing the window, opens on the kept workspace, and sends the change once the server is back", async () => {
    const title = `Written with the server down ${Date.now()}`;
    const first = await Session.start(driver, sandbox);
    try {
      await signIn(first, server);
      await waitForText(first, "Orbilo Demo");
      await server.stop();

      await press(first, "Add task");
      // The editor's code loads on first use.
      await waitForText(first, "Create task");
      await typeIntoNamed(first, "Task title", title);
      await press(first, "Create task");
      await waitForText(first, KEPT);
      await waitForText(first, "1 change waiting");
      await waitForText(first, "Offline");
    } finally {
      await first.end();
    }
    assert.equal(await first.exitStatus(), 0);

    const second = await Session.start(driver, sandbox);
    try {
      // No server: the kept workspace, offline, with the change still waiting on it.
      const shown = await waitForText(second, title);
      assert.match(shown, /Orbilo Demo/);
      assert.match(shown, /Offline/);
      assert.match(shown, /1 change waiting/);
      assert.doesNotMatch(shown, /Retry|Welcome back/);

      server = await startServer(data(), PASSWORD);
      await waitForTextGone(second, "1 change waiting");
      await waitForTextGone(second, "Offline");
      assert.equal(await titlesOnServer(server.email, title), 1);
      await waitForText(second, title);
    } finally {
      await second.end();
    }
    assert.equal(await second.exitStatus(), 0);
  });
});
