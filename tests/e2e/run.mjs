// Runs the end-to-end journeys. Needs orbilo-server built (build/server/orbilo-server
// or ORBILO_SERVER) and chromium on PATH (or ORBILO_CHROMIUM); the client is
// built by the journeys' set-up against the server they start.
//   node tests/e2e/run.mjs              every journey
//   node tests/e2e/run.mjs FILE… [-t …]  the named ones, in one run
// The fault journeys spend minutes waiting out refresh ticks and time limits on a
// broken link, so the whole set runs them beside the others, with a server, an
// account and a copy of the client of their own. Their output comes after the rest.
import { spawn } from "node:child_process";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL("../..", import.meta.url));
const FAULTS = "tests/e2e/faults.test.ts";

function vitest(args, { env = {}, quiet = false } = {}) {
  const child = spawn("npx", ["vitest", "run", "--config", "tests/e2e/vitest.config.ts", ...args], {
    cwd: root,
    env: { ...process.env, ...env },
    stdio: quiet ? ["ignore", "pipe", "pipe"] : "inherit",
  });
  const output = [];
  if (quiet) for (const stream of [child.stdout, child.stderr]) stream.on("data", (chunk) => output.push(chunk));
  return new Promise((done) => child.on("close", (code) => done({ code: code ?? 1, output: Buffer.concat(output) })));
}

const args = process.argv.slice(2);
if (args.length) process.exit((await vitest(args)).code);

const faults = vitest([FAULTS], { env: { ORBILO_E2E_WEB: "build/e2e-web-faults" }, quiet: true });
const rest = await vitest(["--exclude", FAULTS]);
const faulted = await faults;
process.stdout.write(`\n== ${FAULTS} (run beside the others)\n`);
process.stdout.write(faulted.output);
process.exit(rest.code || faulted.code);
