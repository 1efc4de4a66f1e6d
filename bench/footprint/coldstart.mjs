// Cold start: from the process start to the sign-in card painted, for the host and for the
// same client in Chromium as an `--app` window, each in a fresh profile every run.
//   node bench/footprint/coldstart.mjs [runs]     (through coldstart.sh)
import { startXvfb } from "../../tests/desktop/harness.mjs";
import { launchChromium, launchHost, median, row, startStage } from "./sides.mjs";

const runs = Number(process.argv[2] ?? 5);

// When the frame holding the sign-in heading was painted, in ms since the epoch: the
// heading is watched for from as early as the driver can reach the page, and the time
// is taken just after the first frame drawn with it. `late` says the heading was there
// already at the first look, so the figure is an upper bound.
const SIGN_IN_PAINTED = `
  const shown = () => [...document.querySelectorAll("h1")].some((h) => h.textContent === "Welcome back");
  const now = () => performance.timeOrigin + performance.now();
  if (shown()) return done({ late: true, at: now() });
  const painted = () => requestAnimationFrame(() => setTimeout(() => done({ late: false, at: now() })));
  const watch = new MutationObserver(() => shown() && (watch.disconnect(), painted()));
  watch.observe(document, { childList: true, subtree: true, characterData: true });
`;

const xvfb = await startXvfb();
const stage = await startStage();
const sides = {
  host: () => launchHost(xvfb.display),
  chromium: () => launchChromium(xvfb.display, `${stage.site.origin}/index.html`),
};
const figures = { host: [], chromium: [] };
let late = 0;
try {
  for (let run = 1; run <= runs; run++) {
    for (const [name, launch] of Object.entries(sides)) {
      const app = await launch();
      try {
        const painted = await app.settle(SIGN_IN_PAINTED);
        const ms = painted.at - app.startedAt();
        figures[name].push(ms);
        if (painted.late) late++;
        console.log(`run ${run} ${name}: ${ms.toFixed(0)} ms to the sign-in card${painted.late ? " (shown before the first look)" : ""}`);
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
console.log(`medians of ${runs}: host ${host.toFixed(0)} ms, Chromium --app ${reference.toFixed(0)} ms` +
  (late ? `; ${late} run(s) found the card already shown` : ""));
console.log(row("cold start to the sign-in card", host, reference, 1, "ms"));
