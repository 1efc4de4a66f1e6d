// Start-up and shutdown of the real host against a device API that takes requests and
// never answers them: the page is then provably waiting on the server. Run by
// scripts/tests.d/50-e2e-host.sh, inside a private session bus with an unlocked keyring.
import { execFile, spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import { createServer } from "node:https";
import { after, afterEach, before, beforeEach, describe, it } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import { promisify } from "node:util";
import { Session, invokeFromPage, makeSandbox, startDriver, startXvfb } from "../../desktop/harness.mjs";
import { signIn, waitForText } from "./window.mjs";

const run = promisify(execFile);
const port = process.env.ORBILO_E2E_PORT;
const entry = ["service", "com.corvane.quil", "account", "refresh"];

// secret-tool fails a clear that finds nothing; the lookup tells whether it worked.
async function clearEntry() {
  await run("secret-tool", ["clear", ...entry]).catch(() => {});
  const { stdout } = await run("secret-tool", ["lookup", ...entry]).catch((e) => e);
  assert.equal(stdout, "", "the stored entry is still there");
}

// Takes every request on the port the client was built for and answers none.
async function startSilentServer() {
  const tls = process.env.ORBILO_E2E_TLS;
  const requests = [];
  let arrived;
  const firstRequest = new Promise((ok) => (arrived = ok));
  const server = createServer(
    { cert: readFileSync(join(tls, "cert.pem")), key: readFileSync(join(tls, "key.pem")) },
    (req) => {
      requests.push(`${req.method} ${req.url}`);
      arrived();
    },
  );
  const open = new Set();
  let allClosed;
  server.on("secureConnection", (socket) => {
    open.add(socket);
    socket.once("close", () => open.delete(socket) && open.size === 0 && allClosed?.());
  });
  await new Promise((ok) => server.listen(Number(port), "127.0.0.1", ok));
  return {
    requests,
    firstRequest,
    // Resolves once the client has let go of every connection it made.
    abandoned: () => (open.size === 0 ? Promise.resolve() : new Promise((ok) => (allClosed = ok))),
    stop: () => new Promise((ok) => (server.closeAllConnections(), server.close(ok))),
  };
}

// Records every method call on the Secret Service's objects, in the order the bus
// delivered them. `mark` puts a call of its own into that order and waits until the
// monitor has it, so that everything sent before it is in the record too.
async function startSecretsMonitor() {
  const rule = "type='method_call',path_namespace='/org/freedesktop/secrets'";
  const child = spawn("dbus-monitor", ["--session", rule], { stdio: ["ignore", "pipe", "inherit"] });
  let text = "";
  child.stdout.on("data", (d) => (text += d));
  const markerPath = (name) => `/org/freedesktop/secrets/orbilo_test_marker/${name}`;
  const marked = (name) => text.includes(`path=${markerPath(name)};`);
  return {
    async mark(name) {
      // The monitor may not be listening yet when the first mark is sent: send again until seen.
      for (let tries = 0; !marked(name); tries++) {
        if (tries === 100) throw new Error(`the bus monitor never saw the mark ${name}`);
        // A call without a wanted reply is not shown to the monitor.
        const send = ["--session", "--print-reply", "--reply-timeout=5000", "--dest=org.freedesktop.secrets"];
        await run("dbus-send", [...send, markerPath(name), "org.freedesktop.DBus.Peer.Ping"]);
        await new Promise((ok) => setTimeout(ok, 50));
      }
    },
    // The calls between two marks, each as "interface.member path" with object numbers dropped.
    callsBetween(from, to) {
      const lines = text.split("\n");
      const index = (name) => lines.findIndex((line) => line.includes(`path=${markerPath(name)};`));
      return lines
        .slice(index(from) + 1, index(to))
        .filter((line) => line.startsWith("method call") && !line.includes("orbilo_test_marker"))
        .map((line) => {
          const field = (key) => new RegExp(`${key}=([^;\\s]*)`).exec(line)?.[1] ?? "";
          return `${field("interface")}.${field("member")} ${field("path").replace(/\d+/g, "N")}`;
        });
    },
    stop: () => new Promise((ok) => (child.exitCode !== null ? ok() : (child.once("exit", ok), child.kill()))),
  };
}

const outsideSuite = !port && "run through scripts/tests.d/50-e2e-host.sh";

describe("the host against a server that never answers", { skip: outsideSuite }, () => {
  let xvfb, driver, sandbox, server;

  before(async () => {
    sandbox = makeSandbox();
    sandbox.env.MESA_SHADER_CACHE_DISABLE = "true";
    xvfb = await startXvfb();
    sandbox.env.DISPLAY = xvfb.display;
    driver = await startDriver(sandbox.env);
  });

  beforeEach(async () => {
    server = await startSilentServer();
  });

  afterEach(() => server?.stop());

  after(async () => {
    await driver?.stop();
    await xvfb?.stop();
    sandbox?.remove();
  });

  it("ends at once when the window is closed while sign-in waits for its answer", { timeout: 60_000 }, async () => {
    await clearEntry();
    const session = await Session.start(driver, sandbox, { name: "closed-while-waiting" });
    try {
      await signIn(session, { email: "someone@example.com", password: "a password of some length" });
      await server.firstRequest;
      assert.match(server.requests[0], /\/device\/login$/);
      await session.command("DELETE", "/window");
      // A safety limit for a hang, far above what ending takes.
      assert.equal(await session.exitStatus(30_000), 0);
      // No helper process of the web view lives on with the request.
      await server.abandoned();
    } finally {
      await session.end();
    }
  });

  // [stored entry, what shows that the page has asked once, what the read resolves with]
  const starts = [
    ["with a stored entry", "stored-token", () => server.firstRequest, "stored-token"],
    ["without an entry", null, (session) => waitForText(session, "Welcome back"), ""],
  ];
  for (const [label, stored, pageAsked, read] of starts) {
    it(`touches the credential store only when the page asks (${label})`, async () => {
      await clearEntry();
      if (stored) {
        const store = run("secret-tool", ["store", "--label=Orbilo", ...entry]);
        store.child.stdin.end(stored);
        await store;
      }
      const monitor = await startSecretsMonitor();
      await monitor.mark("before_start");
      const session = await Session.start(driver, sandbox, { name: stored ? "with-entry" : "without-entry" });
      try {
        assert.equal(await session.title(), "Orbilo");
        // The page reads the token once before its first request, and with no token
        // shows the sign-in card; until that read is answered it makes no other call.
        await pageAsked(session);
        await monitor.mark("page_asked");
        assert.deepEqual(await invokeFromPage(session, "quil_credential", {}), ["ok", read]);
        await monitor.mark("read_again");

        const oneRead = monitor.callsBetween("page_asked", "read_again");
        assert.ok(oneRead.length > 0, "a read makes no Secret Service call");
        assert.deepEqual(monitor.callsBetween("before_start", "page_asked"), oneRead);
        if (stored) assert.match(server.requests[0], /\/device\/refresh$/);
      } finally {
        await session.end();
        await monitor.stop();
      }
      assert.equal(await session.exitStatus(), 0);
    });
  }
});
