// Idle memory of the whole app: the host signed in on the demo workspace's Board, and the
// same client in Chromium as an `--app` window, each summed as PSS over all its processes.
//   node bench/footprint/memory.mjs [runs]     (through memory.sh)
import { startXvfb } from "../../tests/desktop/harness.mjs";
import { BOARD_DRAWN, SIGN_IN_SHOWN, launchChromium, launchHost, median, row, startStage, treePss, until } from "./sides.mjs";

const runs = Number(process.argv[2] ?? 5);
// What the memory is at once the board is drawn and the app has had time to go idle:
// the page's first garbage collections and WebKit's cache trimming come in this time.
const QUIET_MS = Number(process.env.ORBILO_QUIET_MS ?? 8000);
// The host's figure when it was first measured, the mark it is held against.
const FILED_MIB = 330;
const TARGET = 0.8;

const xvfb = await startXvfb();
const stage = await startStage();
const sides = {
  host: () => launchHost(xvfb.display),
  chromium: () => launchChromium(xvfb.display, `${stage.site.origin}/index.html`),
};
const figures = { host: [], chromium: [] };
try {
  for (let run = 1; run <= runs; run++) {
    for (const [name, launch] of Object.entries(sides)) {
      const app = await launch();
      try {
        await until(() => app.check(SIGN_IN_SHOWN), "the sign-in card");
        await app.signIn(stage.server);
        await until(() => app.check(BOARD_DRAWN), "the board");
        await new Promise((ok) => setTimeout(ok, QUIET_MS));
        const { kib, parts } = treePss(app.pid());
        figures[name].push(kib / 1024);
        const each = parts.map((p) => `${p.comm} ${(p.kib / 1024).toFixed(0)}`).join(", ");
        console.log(`run ${run} ${name}: ${(kib / 1024).toFixed(0)} MiB (${each})`);
      } finally {
        await app.stop();
      }
    }
  }
} finally {
  await stage.stop();
  await xvfb.stop();
}

const host = median(figures.host);
const reference = median(figures.chromium);
console.log(`medians of ${runs}: host ${host.toFixed(0)} MiB, Chromium --app ${reference.toFixed(0)} MiB`);
console.log(row("idle memory of the whole app (PSS, all processes)", host, FILED_MIB, TARGET, "MiB", " when filed"));
console.log(row("idle memory of the whole app against Chromium --app", host, reference, 1, "MiB"));
