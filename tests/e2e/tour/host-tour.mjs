// The screenshot tour in the real window: the host's automation build under Xvfb,
// signed in to a local server with the demo data, one PNG per screen and width.
//   node host-tour.mjs FOLDER
// Needs ORBILO_E2E_PORT, ORBILO_E2E_TLS, ORBILO_BUILD_DIR and ORBILO_SERVER, as
// scripts/screenshots.sh sets them, and a keyring (tests/credential/with-keyring.sh).
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { startHost } from "../../desktop/harness.mjs";
import { signIn, startServer } from "../host/window.mjs";
import { TOUR, SETTLED, confirm, reach } from "./screens.mjs";

const folder = process.argv[2];
const WIDTHS = [1360, 560];
const HEIGHT = 880;

async function until(session, source, what, timeoutMs = 20_000) {
  for (let waited = 0; waited < timeoutMs; waited += 100) {
    if (await session.execute(source)) return;
    await new Promise((ok) => setTimeout(ok, 100));
  }
  throw new Error(`${what} never showed`);
}

// WebKit's own picture of the window's page, taken at the state the tour reached;
// the X screen may still show an older frame on a loaded machine.
async function photograph(session, file) {
  // A frame or two for what the last step changed to be painted.
  await session.executeAsync("requestAnimationFrame(() => requestAnimationFrame(arguments[arguments.length - 1]))");
  writeFileSync(file, await session.screenshot());
}

async function resize(session, width) {
  await session.command("POST", "/window/rect", { width, height: HEIGHT });
  await until(session, `return window.innerWidth === ${width}`, `a ${width} px wide window`);
}

mkdirSync(folder, { recursive: true });
const data = mkdtempSync(join(tmpdir(), "orbilo-tour-"));
const server = await startServer(data, "demo-tour-password");
let host;
try {
  host = await startHost({ prepare: (sandbox) => (sandbox.env.MESA_SHADER_CACHE_DISABLE = "true") });
  const { session } = host;

  await until(session, 'return document.body.innerText.includes("Welcome back")', "the sign-in card");
  for (const width of WIDTHS) {
    await resize(session, width);
    await until(session, SETTLED, "a settled sign-in card");
    await photograph(session, join(folder, `signin-${width}.png`));
  }
  await signIn(session, server);
  await until(session, 'return !!document.querySelector("[aria-label=\'Search tasks\']")', "the workspace");

  const inPage = (source) => session.execute(source);
  // Every stop is tried, and the tour fails at the end if any did not show its screen.
  const failures = [];
  // The stops that leave the page offline or with kept work come after every other one, at both widths.
  for (const group of [TOUR.filter((stop) => !stop.last), TOUR.filter((stop) => stop.last)]) {
    for (const width of WIDTHS) {
      await resize(session, width);
      for (const stop of group) {
        try {
          await reach(stop, inPage);
          await photograph(session, join(folder, `${stop.name}-${width}.png`));
          await confirm(stop, inPage);
        } catch (failure) {
          failures.push(`${width} px: ${failure.message}`);
        }
      }
    }
  }
  if (failures.length) throw new Error(`${failures.length} stops did not show their screen:\n${failures.join("\n")}`);
  console.log(`The real window's screens are in ${folder}`);
} finally {
  await host?.stop();
  await server.stop();
  rmSync(data, { recursive: true, force: true });
}
