// The session in the real host under Xvfb: signing in stores the refresh token
// in the (private) keyring, and a restarted host opens the workspace with it.
// Run by scripts/tests.d/50-e2e-host.sh, which builds the host against this
// test's server address and starts the keyring.
import { execFile } from "node:child_process";
import { rmSync } from "node:fs";
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { promisify } from "node:util";
import { Session } from "../../desktop/harness.mjs";
import { press, signIn, startDesktop, waitForText } from "./window.mjs";

const run = promisify(execFile);
const port = process.env.ORBILO_E2E_PORT;

function storedToken() {
  return run("secret-tool", ["lookup", "service", "com.corvane.quil", "account", "refresh"]).then(
    ({ stdout }) => stdout,
    () => "",
  );
}

describe("the desktop session", { skip: !port && "run through scripts/tests.d/50-e2e-host.sh" }, () => {
  let desktop, driver, sandbox, server;

  before(async () => {
    desktop = await startDesktop("demo-host-password");
    ({ driver, sandbox, server } = desktop);
  });

  after(() => desktop?.stop());

  it("keeps the refresh token in the keyring and opens the workspace again after a restart", async () => {
    assert.equal(await storedToken(), "");
    const first = await Session.start(driver, sandbox);
    try {
      await signIn(first, server);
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
