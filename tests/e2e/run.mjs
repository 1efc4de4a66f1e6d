// Runs the end-to-end journeys. Needs orbilo-server built (build/server/orbilo-server
// or ORBILO_SERVER) and chromium on PATH (or ORBILO_CHROMIUM); the client is
// built by the journeys' set-up against the server they start.
//   node tests/e2e/run.mjs                   every journey
//   node tests/e2e/run.mjs --postgres NAME…  every journey, and the named ones (signin for
//                                            tests/e2e/signin.test.ts) once more on PostgreSQL
//   node tests/e2e/run.mjs FILE… [-t …]      the named ones, in one run
// Journeys spend most of their time waiting on the browser, the server and real clocks
// (refresh ticks, time limits, code steps), not on the processor. So the whole set runs
// each file in a run of its own, ORBILO_E2E_JOBS (4) at a time, with a server, demo data
// and a copy of the client of its own, as when the file runs alone. A file's output is
// printed whole once it ended.
import { spawn } from "node:child_process";
import { readdirSync } from "node:fs";
import { fileURLToPath } from "node:url";
import { startCluster } from "../postgres/cluster.mjs";

const root = fileURLToPath(new URL("../..", import.meta.url));
// The files that wait longest start first, so that none of them is left running alone at the end.
const LONGEST = ["tour", "faults-outage", "git", "outbox", "security"];
const jobs = Number(process.env.ORBILO_E2E_JOBS ?? 4);

// Vitest's own entry point rather than npx, which costs a process and a third of a second per run.
const VITEST = fileURLToPath(new URL("../../node_modules/vitest/vitest.mjs", import.meta.url));

function vitest(args, { env = process.env, quiet = false } = {}) {
  const child = spawn(process.execPath, [VITEST, "run", "--config", "tests/e2e/vitest.config.ts", ...args], {
    cwd: root,
    env,
    stdio: quiet ? ["ignore", "pipe", "pipe"] : "inherit",
  });
  const output = [];
  if (quiet) for (const stream of [child.stdout, child.stderr]) stream.on("data", (chunk) => output.push(chunk));
  const ended = new Promise((done) => child.on("close", (code) => done({ code: code ?? 1, output: Buffer.concat(output) })));
  return { child, ended };
}

const args = process.argv.slice(2);
if (args.length && args[0] !== "--postgres") process.exit((await vitest(args).ended).code);

const file = (name) => `tests/e2e/${name}.test.ts`;
const names = readdirSync(new URL(".", import.meta.url))
  .filter((entry) => entry.endsWith(".test.ts"))
  .map((entry) => entry.slice(0, -".test.ts".length));
const onPostgres = args.slice(1);
const unknown = onPostgres.filter((name) => !names.includes(name));
if (unknown.length) {
  console.error(`No such journeys: ${unknown.map(file).join(", ")}`);
  process.exit(2);
}
const rank = ({ name }) => (LONGEST.includes(name) ? LONGEST.indexOf(name) : LONGEST.length);
const waiting = [
  ...names.map((name) => ({ name, postgres: false })),
  ...onPostgres.map((name) => ({ name, postgres: true })),
].sort((a, b) => rank(a) - rank(b) || a.name.localeCompare(b.name) || a.postgres - b.postgres);
const label = ({ name, postgres }) => `${file(name)}${postgres ? " on PostgreSQL" : ""}`;

// One cluster for every run on PostgreSQL; each run's set-up makes a database of its own in it.
const cluster = onPostgres.length ? await startCluster() : undefined;
const children = new Set();
for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"])
  process.on(signal, () => {
    for (const child of children) child.kill(signal);
    cluster?.stop();
    process.exit(1);
  });

function start({ name, postgres }, slot) {
  // Runs side by side build and serve their own copy of the client.
  const env = { ...process.env, ORBILO_E2E_WEB: `build/e2e-web-${slot}` };
  delete env.ORBILO_TEST_POSTGRES;
  if (postgres) env.ORBILO_TEST_POSTGRES = cluster.base;
  const run = vitest([file(name)], { env, quiet: true });
  children.add(run.child);
  return run.ended.finally(() => children.delete(run.child));
}

const failed = [];
const busy = new Set();
const freeSlots = [...Array(jobs).keys()];
await new Promise((allEnded) => {
  const next = () => {
    if (!waiting.length && !busy.size) return allEnded();
    while (freeSlots.length) {
      // A journey's two runs never overlap: they write the same pictures.
      const index = waiting.findIndex((job) => !busy.has(job.name));
      if (index < 0) return;
      const [job] = waiting.splice(index, 1);
      const slot = freeSlots.shift();
      busy.add(job.name);
      start(job, slot).then(({ code, output }) => {
        process.stdout.write(`\n== ${label(job)}\n`);
        process.stdout.write(output);
        if (code) failed.push(label(job));
        busy.delete(job.name);
        freeSlots.push(slot);
        next();
      });
    }
  };
  next();
});
cluster?.stop();
if (failed.length) console.log(`\nFailed journeys: ${failed.join(", ")}`);
process.exit(failed.length ? 1 : 0);
