// Cold start: from the process start to the sign-in card painted, for the host and for the
// same client in Chromium as an `--app` window, each in a fresh profile every run.
//   node bench/footprint/coldstart.mjs [runs]     (through coldstart.sh)
import { median, ms, row } from "../row.mjs";
import { measureBoth } from "./sides.mjs";

const runs = Number(process.argv[2] ?? 5);

// When the frame holding the sign-in heading was painted, in ms since the epoch: the
// heading is watched for from as early as the driver can reach the page, and the time
// is taken just after the first frame drawn with it. `late` says the heading was there
// already at the first look, so the figure is an upper bound.
const SIGN_IN_PAINTED = `
  const shown = () => [...document.querySelectorAll("h1")].some((h) => h.textContent === "Welcome back");
  const now = () => performance.timeOrigin + performance.now();
  // The first paint (the holding screen, before the stored sign-in is known) and the
  // entry document's arrival, to see where the time goes.
  const marks = () => ({
    firstPaint: performance.timeOrigin + (performance.getEntriesByType("paint")[0]?.startTime ?? NaN),
    document: performance.timeOrigin + (performance.getEntriesByType("navigation")[0]?.responseEnd ?? NaN),
  });
  if (shown()) return done({ late: true, at: now(), ...marks() });
  const painted = () => requestAnimationFrame(() => setTimeout(() => done({ late: false, at: now(), ...marks() })));
  const watch = new MutationObserver(() => shown() && (watch.disconnect(), painted()));
  watch.observe(document, { childList: true, subtree: true, characterData: true });
`;

let lateRuns = 0;
const figures = await measureBoth(runs, async (app) => {
  const painted = await app.settle(SIGN_IN_PAINTED);
  const elapsed = painted.at - app.startedAt();
  if (painted.late) lateRuns++;
  const since = (at) => (at - app.startedAt()).toFixed(0);
  const late = painted.late ? " (shown before the first look)" : "";
  return {
    value: elapsed,
    note: `${elapsed.toFixed(0)} ms to the sign-in card${late}; entry document at ${since(painted.document)} ms, first paint at ${since(painted.firstPaint)} ms`,
  };
});

const host = median(figures.host);
const reference = median(figures.chromium);
console.log(`medians of ${runs}: host ${host.toFixed(0)} ms, Chromium --app ${reference.toFixed(0)} ms` +
  (lateRuns ? `; ${lateRuns} run(s) found the card already shown` : ""));
console.log(row({ figure: "cold start to the sign-in card", now: ms(host), reference: ms(reference), ratio: host / reference,
  limit: 1.0, target: "≤ 1.0×" }));
