// The real host under Xvfb, driven through WebKitWebDriver (the automation build variant).
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { Session, colourCount, makeSandbox, releasedBinary, runToEnd, startDriver, startXvfb } from "./harness.mjs";

describe("main window", () => {
  let xvfb, driver, sandbox, session;

  before(async () => {
    sandbox = makeSandbox();
    xvfb = await startXvfb();
    sandbox.env.DISPLAY = xvfb.display;
    driver = await startDriver(sandbox.env);
    session = await Session.start(driver, sandbox);
  });

  after(async () => {
    await session?.end();
    await driver?.stop();
    await xvfb?.stop();
    sandbox?.remove();
  });

  it("opens at 1360 × 880 with the entry document rendered", async () => {
    assert.equal(await session.title(), "Orbilo");
    // The first frames after the load may still lack the font and the logo.
    await session.executeAsync(`
      const done = arguments[arguments.length - 1];
      const painted = () => requestAnimationFrame(() => requestAnimationFrame(() => done()));
      const ready = () => document.fonts.ready.then(() => Promise.all([...document.images].map((i) => i.decode()))).then(painted);
      document.readyState === "complete" ? ready() : addEventListener("load", ready, {once: true});
    `);
    const page = await session.execute(
      "return {w: innerWidth, h: innerHeight, origin: location.origin, root: document.getElementById('root').childElementCount}",
    );
    assert.deepEqual(page, { w: 1360, h: 880, origin: "orbilo://orbilo.localhost", root: 1 });
    const rect = await session.command("GET", "/window/rect");
    assert.deepEqual([rect.width, rect.height], [1360, 880]);
    const colours = colourCount(await session.screenshot(), sandbox.root);
    assert.ok(colours > 16, `the screenshot is blank (${colours} colours)`);
  });

  it("serves the policy that blocks an injected inline script", async () => {
    const outcome = await session.executeAsync(`
      const done = arguments[arguments.length - 1];
      document.addEventListener("securitypolicyviolation", (e) => done({ran: !!window.injected, directive: e.effectiveDirective}), {once: true});
      const s = document.createElement("script");
      s.textContent = "window.injected = true";
      document.head.append(s);
    `);
    assert.deepEqual(outcome, { ran: false, directive: "script-src-elem" });
  });

  it("ends with status 0 when the window is closed", async () => {
    await session.command("DELETE", "/window");
    assert.equal(await session.exitStatus(), 0);
  });
});

describe("start-up failure", () => {
  it("ends with 101 and the reason on standard error when there is no display", async () => {
    const sandbox = makeSandbox();
    try {
      const env = { ...sandbox.env };
      delete env.DISPLAY;
      delete env.WAYLAND_DISPLAY;
      const { status, stderr } = await runToEnd(releasedBinary, env);
      assert.equal(status, 101);
      assert.match(stderr, /^Unable to start Orbilo: cannot open display/m);
    } finally {
      sandbox.remove();
    }
  });
});
