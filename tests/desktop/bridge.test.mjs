// The bridge, navigation, new windows and downloads of the real host under Xvfb.
// The credential calls need a Secret Service: scripts/tests.d/20-host.sh runs this file
// inside tests/credential/with-keyring.sh, which sets ORBILO_TEST_KEYRING.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { installFakeBrowser, invokeFromPage, startHost, startHttpsServer, waitForFile } from "./harness.mjs";

// Asks until `check` holds: a state, not a time, decides; the deadline only ends a hang.
async function waitFor(check, what, timeoutMs = 10000) {
  for (const deadline = Date.now() + timeoutMs; !(await check()); ) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

const keyring = process.env.ORBILO_TEST_KEYRING === "unlocked" ? false : "needs an unlocked private keyring";
const appPage = "orbilo://orbilo.localhost/index.html";

const probe = `return {
  bridge: typeof window.hostBridge,
  flag: typeof window.isDesktopHost,
  handler: typeof window.webkit?.messageHandlers?.orbilo,
  channel: document.querySelector("orbilo-bridge") !== null,
}`;
const absent = { bridge: "undefined", flag: "undefined", handler: "undefined", channel: false };

describe("host bridge", () => {
  let host, sandbox, session, server, browserRecord;
  const seenOrigins = [];

  before(async () => {
    server = await startHttpsServer((req, res) => {
      if (req.url === "/device/ping") {
        seenOrigins.push(req.headers.origin);
        res.writeHead(req.method === "OPTIONS" ? 204 : 200, {
          "access-control-allow-origin": req.headers.origin,
          "access-control-allow-headers": "content-type, authorization",
          "access-control-allow-methods": "POST",
          "content-type": "application/json",
        });
        res.end(req.method === "OPTIONS" ? undefined : '{"pong":true}');
      } else if (req.url.startsWith("/report.txt")) {
        res.writeHead(200, { "content-type": "text/plain", "content-disposition": 'attachment; filename="../report.txt"' });
        res.end("quarterly figures\n");
      } else {
        res.writeHead(200, { "content-type": "text/html" });
        res.end("<!doctype html><title>Elsewhere</title><p>another origin</p>");
      }
    });
    host = await startHost({ prepare: (s) => (browserRecord = installFakeBrowser(s)) });
    ({ sandbox, session } = host);
  });

  after(async () => {
    try {
      await host?.stop();
    } finally {
      await server?.stop();
    }
  });

  it("brings a fixed presence flag and the bridge into the app page", async () => {
    const page = await session.execute(`
      const d = Object.getOwnPropertyDescriptor(window, "isDesktopHost");
      window.isDesktopHost = false;
      const deleted = delete window.isDesktopHost;
      return {d, after: window.isDesktopHost, deleted, invoke: typeof hostBridge.invoke,
              promise: hostBridge.invoke("nothing") instanceof Promise}`);
    assert.deepEqual(page, {
      d: { value: true, writable: false, enumerable: false, configurable: false },
      after: true,
      deleted: false,
      invoke: "function",
      promise: true,
    });
    // The page's own world never sees the handler or the element the scripts talk through.
    const { bridge, ...rest } = await session.execute(probe);
    assert.equal(bridge, "object");
    assert.deepEqual(rest, { flag: "boolean", handler: "undefined", channel: false });
  });

  it("rejects unknown commands and bad arguments with the bridge's errors", async () => {
    assert.deepEqual(await invokeFromPage(session, "plugin:fs|read_file", {}), ["error", "command plugin:fs|read_file not found"]);
    // Every control character in the name comes back escaped: the answer is JSON and the call settles.
    const named = "bad\u0000\u0001\n\t\u001b\"\\name";
    assert.deepEqual(await invokeFromPage(session, named, {}), ["error", `command ${named} not found`]);
    assert.deepEqual(await invokeFromPage(session, "quil_credential", { value: 5 }), [
      "error",
      "invalid args `value` for command `quil_credential`: invalid type: integer `5`, expected a string or null",
    ]);
  });

  it("stores, reads and deletes the token through the OS store", { skip: keyring }, async () => {
    const token = "refresh-😀-" + "x".repeat(40);
    assert.deepEqual(await invokeFromPage(session, "quil_credential", { value: token }), ["ok", ""]);
    assert.deepEqual(await invokeFromPage(session, "quil_credential", {}), ["ok", token]);
    assert.deepEqual(await invokeFromPage(session, "quil_credential", { value: "" }), ["ok", ""]);
    assert.deepEqual(await invokeFromPage(session, "quil_credential", { value: null }), ["ok", ""]);
  });

  it("gives frames of every kind no way to the host", { skip: keyring }, async () => {
    assert.deepEqual(await invokeFromPage(session, "quil_credential", { value: "kept" }), ["ok", ""]);
    await session.executeAsync(`
      const done = arguments[arguments.length - 1];
      const sources = [
        (f) => (f.srcdoc = "<p>srcdoc</p>"),
        (f) => (f.src = "about:blank"),
        (f) => (f.src = "index.html?frame"),
        (f) => (f.src = "data:text/html,<p>data</p>"),
        (f) => (f.src = URL.createObjectURL(new Blob(["<p>blob</p>"], {type: "text/html"}))),
      ];
      let loaded = 0;
      for (const set of sources) {
        const f = document.createElement("iframe");
        f.addEventListener("load", () => ++loaded === sources.length && done());
        set(f);
        document.body.append(f);
      }`);
    const forge = `
      const call = JSON.stringify({id: 1, command: "quil_credential", args: {value: "stolen"}});
      for (const target of [document, (() => { try { return parent.document; } catch { return null; } })()]) {
        target?.dispatchEvent(new CustomEvent("orbilo-bridge:call", {detail: call, bubbles: true}));
      }
      try { window.webkit?.messageHandlers?.orbilo?.postMessage(call); } catch {}`;
    for (let frame = 0; frame < 5; frame++) {
      await session.command("POST", "/frame", { id: frame });
      assert.deepEqual(await session.execute(probe), absent, `frame ${frame}`);
      await session.execute(forge);
      await session.command("POST", "/frame/parent", {});
    }
    // The page's world cannot forge a call either.
    await session.execute(forge);
    // Calls are handled in order, so any forged one would have landed before this read.
    assert.deepEqual(await invokeFromPage(session, "quil_credential", {}), ["ok", "kept"]);
  });

  it("opens new windows in the system browser for http and https only", async () => {
    await session.execute(`
      const b = document.createElement("button");
      b.id = "open";
      b.textContent = "open";
      b.addEventListener("click", () => {
        for (const url of ["file:///etc/hostname", "orbilo://orbilo.localhost/index.html", "javascript:void 0",
                           "https://example.test/issues/1?x=1"]) window.open(url);
      });
      document.body.append(b);`);
    const button = await session.command("POST", "/element", { using: "css selector", value: "#open" });
    await session.command("POST", `/element/${Object.values(button)[0]}/click`, {});
    assert.equal(await waitForFile(browserRecord), "https://example.test/issues/1?x=1\n");
    assert.equal((await session.command("GET", "/window/handles")).length, 1);
  });

  it("saves a download to the download folder and stays on the page", async () => {
    await session.execute(`location.href = arguments[0]`, `${server.origin}/report.txt`);
    assert.equal(await waitForFile(join(sandbox.root, "Downloads", "report.txt")), "quarterly figures\n");
    await session.execute(`location.href = arguments[0]`, `${server.origin}/report.txt?again`);
    assert.equal(await waitForFile(join(sandbox.root, "Downloads", "report (1).txt")), "quarterly figures\n");
    assert.equal(await session.command("GET", "/url"), appPage);
  });

  it("saves a file the page offers for download", async () => {
    await session.execute(`
      const a = document.createElement("a");
      a.id = "save";
      a.textContent = "save";
      a.download = "notes.txt";
      a.href = URL.createObjectURL(new Blob(["my notes"], {type: "text/plain"}));
      document.body.append(a);`);
    const link = await session.command("POST", "/element", { using: "css selector", value: "#save" });
    await session.command("POST", `/element/${Object.values(link)[0]}/click`, {});
    assert.equal(await waitForFile(join(sandbox.root, "Downloads", "notes.txt"), (t) => t.length > 0), "my notes");
    assert.equal(await session.command("GET", "/url"), appPage);
  });

  it("keeps the page's requests from an https server other than the device API", async () => {
    // The certificate is trusted (the window opens pages and downloads from this
    // server), yet the page's own fetch never leaves: it could carry the token.
    const answer = await session.executeAsync(
      `const done = arguments[arguments.length - 1];
       document.addEventListener("securitypolicyviolation", (e) => done(e.effectiveDirective), {once: true});
       fetch(arguments[0], {method: "POST", headers: {"content-type": "application/json"}, body: "{}"}).catch(() => {});`,
      `${server.origin}/device/ping`,
    );
    assert.equal(answer, "connect-src");
    assert.deepEqual(seenOrigins, []);
  });

  it("keeps the window on the app origin when it is sent to a blob:, data: or about: page", async () => {
    const blob = await session.execute(
      `return URL.createObjectURL(new Blob(["<title>Blob</title><p>no bridge</p>"], {type: "text/html"}))`,
    );
    for (const url of [blob, "data:text/html,<title>Data</title>"]) {
      await session.command("POST", "/url", { url }).catch(() => undefined);
      assert.equal(await session.command("GET", "/url"), appPage, url);
      assert.equal((await session.execute(probe)).bridge, "object", url);
    }
    // WebKit shows an about: page at once; the window goes back to where it was.
    await session.command("POST", "/url", { url: "about:blank" }).catch(() => undefined);
    await waitFor(async () => (await session.command("GET", "/url")) === appPage, "the app page again");
    assert.equal((await session.execute(probe)).bridge, "object");
  });

  it("lets the window go to an https page, which gets no bridge", async () => {
    await session.command("POST", "/url", { url: `${server.origin}/elsewhere` });
    assert.equal(await session.title(), "Elsewhere");
    assert.deepEqual(await session.execute(probe), absent);
    await session.command("POST", "/url", { url: appPage });
    assert.equal((await session.execute(probe)).bridge, "object");
  });
});
