// Cold start of a signed-in host: from the process start to the Board painted, when the
// keyring holds the refresh token of an earlier run, in a fresh profile every run. The
// start-up script and every chunk the workspace needs are on this path.
//   node bench/footprint/signedin.mjs [runs]     (through signedin.sh)
import { startXvfb } from "../../tests/desktop/harness.mjs";
import { median, ms } from "../row.mjs";
import { BOARD_DRAWN, SIGN_IN_SHOWN, launchHost, startStage, until } from "./sides.mjs";

const runs = Number(process.argv[2] ?? 5);

// When the first frame with the Board's cards (and the font) was painted, in ms since the
// epoch, and when the holding screen was first seen.
const BOARD_PAINTED = `
  const now = () => performance.timeOrigin + performance.now();
  const drawn = () => { ${BOARD_DRAWN} };
  let holding = NaN;
  const look = () => {
    if (Number.isNaN(holding) && document.querySelector(".auth-holding")) holding = now();
    if (!drawn()) return setTimeout(look, 5);
    requestAnimationFrame(() => setTimeout(() => done({ at: now(), holding })));
  };
  look();
`;

const xvfb = await startXvfb();
const stage = await startStage();
const figures = [];
try {
  for (let run = 1; run <= runs; run++) {
    const first = await launchHost(xvfb.display);
    try {
      await until(() => first.check(SIGN_IN_SHOWN), "the sign-in card");
      await first.signIn(stage.server);
      await until(() => first.check(BOARD_DRAWN), "the board");
    } finally {
      await first.stop();
    }
    const app = await launchHost(xvfb.display, { signedIn: true });
    try {
      const painted = await app.settle(BOARD_PAINTED);
      const elapsed = painted.at - app.startedAt();
      figures.push(elapsed);
      const holding = Number.isNaN(painted.holding) ? "not seen" : `${(painted.holding - app.startedAt()).toFixed(0)} ms`;
      console.log(`run ${run}: ${elapsed.toFixed(0)} ms to the Board painted; holding screen first seen at ${holding}`);
    } finally {
      await app.stop();
    }
  }
} finally {
  await stage.stop();
  await xvfb.stop();
}
console.log(`signed-in cold start to the Board painted, median of ${runs}: ${ms(median(figures))}`);
