// What the journeys in the real window share: the server they sign in to, and
// finding, typing and pressing through WebDriver. The server's port and
// certificate are the ones the host was built against (scripts/build-host-automation.sh).
import { execFile, spawn } from "node:child_process";
import { readFileSync, rmSync } from "node:fs";
import { request as httpsRequest } from "node:https";
import { join } from "node:path";
import { promisify } from "node:util";
import { makeSandbox, startDriver, startXvfb } from "../../desktop/harness.mjs";

const run = promisify(execFile);
const ELEMENT = "element-6066-11e4-a52e-4f735466cecf";

/**
 * Seeds the demo data into `data` and serves it on ORBILO_E2E_PORT for the host's origin
 * and any `origins` more; `prepare` may add to the seeded database before the server starts.
 */
export async function startServer(data, password, { prepare, origins = [] } = {}) {
  const { ORBILO_E2E_PORT: port, ORBILO_E2E_TLS: tls, ORBILO_SERVER: binary } = process.env;
  const settings = ["--data", data, "--demo-password", password];
  const { stdout } = await run(binary, ["seed-demo", ...settings]);
  const email = /^\s+(\S+@\S+)\s+owner\s*$/m.exec(stdout)?.[1];
  prepare?.(join(data, "orbilo.db"), email);
  const child = spawn(
    binary,
    ["serve", ...settings, "--port", port, "--tls-cert", join(tls, "cert.pem"), "--tls-key", join(tls, "key.pem"),
      "--origins", ["orbilo://orbilo.localhost", ...origins].join(",")],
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

export async function waitForText(session, text, timeoutMs = 20_000) {
  for (let waited = 0; waited < timeoutMs; waited += 100) {
    const body = await session.execute("return document.body.innerText");
    if (body.includes(text)) return body;
    await new Promise((ok) => setTimeout(ok, 100));
  }
  throw new Error(`"${text}" never showed; the page shows: ${await session.execute("return document.body.innerText")}`);
}

export async function find(session, xpath) {
  const found = await session.command("POST", "/element", { using: "xpath", value: xpath });
  return found[ELEMENT];
}

export async function typeInto(session, label, text) {
  const id = await find(session, `//label[normalize-space()='${label}']/following-sibling::input`);
  await session.command("POST", `/element/${id}/value`, { text });
}

export async function press(session, name) {
  const id = await find(session, `//button[normalize-space()='${name}']`);
  await session.command("POST", `/element/${id}/click`, {});
}

/** Signs in on the sign-in card as a user does. */
export async function signIn(session, { email, password }) {
  await waitForText(session, "Welcome back");
  await typeInto(session, "Email", email);
  await typeInto(session, "Password", password);
  await press(session, "Sign in");
}

/** Waits until the page no longer shows `text`. */
export async function waitForTextGone(session, text, timeoutMs = 60_000) {
  for (let waited = 0; waited < timeoutMs; waited += 100) {
    const body = await session.execute("return document.body.innerText");
    if (!body.includes(text)) return body;
    await new Promise((ok) => setTimeout(ok, 100));
  }
  throw new Error(`"${text}" never went; the page shows: ${await session.execute("return document.body.innerText")}`);
}

/** Types into the input whose accessible name is `name` (an aria-label, where no label element names it). */
export async function typeIntoNamed(session, name, text) {
  const id = await find(session, `//input[@aria-label='${name}']`);
  await session.command("POST", `/element/${id}/value`, { text });
}

/** Sends one action to the server the window uses, as another device would; resolves with the answer. */
export function callServer(action, body, access) {
  const { ORBILO_E2E_PORT: port, ORBILO_E2E_TLS: tls } = process.env;
  return new Promise((resolve, reject) => {
    const asked = httpsRequest(
      { host: "127.0.0.1", port, path: `/device/${action}`, method: "POST", servername: "localhost", ca: readFileSync(join(tls, "cert.pem")),
        headers: { "Content-Type": "application/json", ...(access ? { Authorization: `Bearer ${access}` } : {}) } },
      (answer) => {
        let text = "";
        answer.on("data", (chunk) => (text += chunk));
        answer.on("end", () => (answer.statusCode < 300 ? resolve(JSON.parse(text)) : reject(new Error(`${action}: ${answer.statusCode} ${text}`))));
      },
    );
    asked.on("error", reject);
    asked.end(JSON.stringify(body));
  });
}

/**
 * What a journey in the real window stands on: a sandbox, the demo server, Xvfb and the
 * driver; `stop` ends them all and removes the sandbox, also after a failed start.
 */
export async function startDesktop(password) {
  const sandbox = makeSandbox();
  // WebKit's helper processes outlive the host by a moment; without a shader
  // cache they have nothing left to write into the sandbox by then.
  sandbox.env.MESA_SHADER_CACHE_DISABLE = "true";
  const parts = { sandbox };
  parts.stop = async () => {
    await parts.driver?.stop();
    await parts.xvfb?.stop();
    await parts.server?.stop();
    rmSync(sandbox.root, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
  };
  try {
    parts.server = await startServer(join(sandbox.root, "server"), password);
    parts.xvfb = await startXvfb();
    sandbox.env.DISPLAY = parts.xvfb.display;
    parts.driver = await startDriver(sandbox.env);
    return parts;
  } catch (error) {
    await parts.stop();
    throw error;
  }
}
