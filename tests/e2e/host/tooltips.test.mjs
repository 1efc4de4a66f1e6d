// The real window's own tooltips (GTK windows of their own, which WebKit shows for `title`)
// do not stay over a dialog's backdrop: one shown when the dialog opens goes with it.
// Run by scripts/tests.d/50-e2e-host.sh, which builds the host against this test's server address.
import { execFile } from "node:child_process";
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { promisify } from "node:util";
import { Session } from "../../desktop/harness.mjs";
import { find, signIn, startDesktop, waitForText } from "./window.mjs";

const run = promisify(execFile);
const port = process.env.ORBILO_E2E_PORT;
const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

/** The top-level windows the X server shows besides the main window: a tooltip is one. */
async function shownPopups(display) {
  const env = { ...process.env, DISPLAY: display };
  const { stdout } = await run("xwininfo", ["-root", "-children"], { env });
  const ids = [...stdout.matchAll(/^\s+(0x[0-9a-f]+)\s+"?([^":]*)/gm)].map((match) => match[1]);
  const popups = [];
  for (const id of ids) {
    const { stdout: info } = await run("xwininfo", ["-id", id], { env });
    const viewable = /Map State: IsViewable/.test(info);
    const size = [/Width: (\d+)/.exec(info)[1], /Height: (\d+)/.exec(info)[1]].map(Number);
    if (viewable && !(size[0] === 1360 && size[1] === 880)) popups.push({ id, size });
  }
  return popups;
}

async function until(check, what, timeoutMs = 15_000) {
  for (let waited = 0; waited < timeoutMs; waited += 100) {
    if (await check()) return;
    await new Promise((ok) => setTimeout(ok, 100));
  }
  throw new Error(`${what} never happened`);
}

describe("native tooltips", { skip: !port && "run through scripts/tests.d/50-e2e-host.sh" }, () => {
  let desktop, xvfb, session;

  before(async () => {
    desktop = await startDesktop("demo-host-password");
    xvfb = desktop.xvfb;
    session = await Session.start(desktop.driver, desktop.sandbox);
    await signIn(session, desktop.server);
    await waitForText(session, "Orbilo Demo");
  });

  after(async () => {
    await session?.end();
    await desktop?.stop();
  });

  it("goes when a dialog opens under a resting pointer", async () => {
    // The pointer rests on the account button until its tooltip shows.
    const button = await find(session, "//button[@aria-label='My account']");
    const rest = [{ type: "pointerMove", origin: { [ELEMENT]: button }, x: 0, y: 0 }];
    await session.command("POST", "/actions", { actions: [{ type: "pointer", id: "mouse", parameters: { pointerType: "mouse" }, actions: rest }] });
    await until(async () => (await shownPopups(xvfb.display)).length > 0, "the account button's tooltip");

    // A shortcut opens a dialog without the pointer moving.
    await session.execute("document.activeElement?.blur(); window.dispatchEvent(new KeyboardEvent('keydown', { key: 'n', bubbles: true }))");
    await waitForText(session, "New task");
    await until(async () => (await shownPopups(xvfb.display)).length === 0, "the tooltip's going");
    assert.deepEqual(await shownPopups(xvfb.display), []);
  });
});
