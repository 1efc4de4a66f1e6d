// Idle memory of the whole app: the host signed in on the demo workspace's Board, and the
// same client in Chromium as an `--app` window, each as the unique resident pages of all its
// processes (every physical page once), with PSS and USS beside it.
//   node bench/footprint/memory.mjs [runs]     (through memory.sh)
import { readdirSync, readFileSync } from "node:fs";
import { median, row } from "../row.mjs";
import { BOARD_DRAWN, SIGN_IN_SHOWN, measureBoth, treeMemory, until } from "./sides.mjs";

const runs = Number(process.argv[2] ?? 5);
// What the memory is at once the board is drawn and the app has had time to go idle:
// the page's first garbage collections and WebKit's cache trimming come in this time.
const QUIET_MS = Number(process.env.ORBILO_QUIET_MS ?? 8000);
// The host's PSS figure when it was first measured, on another day: the mark when the host
// before its memory work is not measured beside it.
const FILED_MIB = 330;
const TARGET = 0.8;
const mib = (kib) => (kib / 1024).toFixed(0);

// WebKit's libraries are most of the PSS figure; while other programs map them too (another
// WebKit app, a test run), each process is charged only its share and PSS reads ~60 MiB low.
// Mesa and its LLVM are shared with the X server as well: this run's Xvfb maps them, and
// each further X server lowers the figure by some more MiB.
function otherProcessesSharingLibraries(ours) {
  let webkit = 0;
  let xServers = 0;
  for (const pid of readdirSync("/proc")) {
    if (!/^\d+$/.test(pid) || ours.has(Number(pid))) continue;
    let comm;
    try {
      comm = readFileSync(`/proc/${pid}/comm`, "utf8");
    } catch {
      continue; // ended meanwhile
    }
    if (/^WebKit(Web|Network)Pro/.test(comm)) webkit++;
    if (/^Xvfb|^Xorg/.test(comm)) xServers++;
  }
  const notes = [];
  if (webkit) notes.push(`${webkit} other WebKit processes`);
  if (xServers > 1) notes.push(`${xServers - 1} other X servers`);
  return notes.length ? `; ${notes.join(" and ")} share the libraries, PSS reads low` : "";
}

const figures = await measureBoth(runs, async (app, stage) => {
  await until(() => app.check(SIGN_IN_SHOWN), "the sign-in card");
  await app.signIn(stage.server);
  await until(() => app.check(BOARD_DRAWN), "the board");
  await new Promise((ok) => setTimeout(ok, QUIET_MS));
  const { unique, kib, privateKib, parts } = treeMemory(app.pid());
  if (unique === null) throw new Error("/proc/PID/pagemap hides frame numbers: run the memory benchmark as root");
  const each = parts.map((p) => `${p.comm} ${mib(p.kib)}`).join(", ");
  const sharing = otherProcessesSharingLibraries(new Set(parts.map((p) => p.pid)));
  return { value: unique / 1024, pss: kib / 1024, uss: privateKib / 1024, note: `unique ${mib(unique)} MiB; PSS ${mib(kib)} MiB (${each}); USS ${mib(privateKib)} MiB${sharing}` };
});

const host = median(figures.host);
const figure = "idle memory of the whole app (unique resident pages, all processes)";
// PSS and USS beside the figure, medians of the same runs.
const beside = (side) => `PSS ${median(figures.all[side].map((m) => m.pss)).toFixed(0)}, USS ${median(figures.all[side].map((m) => m.uss)).toFixed(0)}`;
const now = `${mib(host * 1024)} MiB (${beside("host")})`;
// The filed figure was PSS: compared with the PSS of this run.
const hostPss = median(figures.all.host.map((m) => m.pss));
const againstFiled = hostPss / FILED_MIB;
if (figures.baseline.length) {
  // The mark is 0.8× the host before its memory work; measured in this run, that host sees
  // the same machine and libraries as today's.
  const before = median(figures.baseline);
  console.log(`medians of ${runs}: host ${host.toFixed(0)} MiB, the host before its memory work ${before.toFixed(0)} MiB (unique);` +
    ` PSS ${hostPss.toFixed(0)} MiB against the ${FILED_MIB} MiB PSS first measured on another day ${againstFiled.toFixed(2)}×`);
  console.log(row({ figure, now, reference: `${mib(before * 1024)} MiB (${beside("baseline")}), the host before its memory work`,
    ratio: host / before, limit: TARGET }));
} else {
  console.log(row({ figure: "idle memory of the whole app (PSS, all processes)", now: `${hostPss.toFixed(0)} MiB PSS (unique ${mib(host * 1024)} MiB)`, reference: `${FILED_MIB} MiB PSS when filed`, ratio: againstFiled, limit: TARGET }));
}
if (!figures.chromium.length) process.exit(0);
const reference = median(figures.chromium);
console.log(`medians of ${runs}: host ${host.toFixed(0)} MiB, Chromium --app ${reference.toFixed(0)} MiB`);
console.log(row({ figure: "idle memory of the whole app against Chromium --app (unique resident pages)", now,
  reference: `${mib(reference * 1024)} MiB (${beside("chromium")})`, ratio: host / reference, limit: 1.0, target: "≤ 1.0×" }));
