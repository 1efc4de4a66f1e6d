// Time from the host's process start to the first paint of the entry document, under Xvfb.
// The page's paint timing is read through WebKitWebDriver from the automation build.
//   node bench/host/startup.mjs [runs]
import { Session, makeSandbox, startDriver, startXvfb } from "../../tests/desktop/harness.mjs";

const runs = Number(process.argv[2] ?? 5);
const xvfb = await startXvfb();
const times = [];
try {
  for (let run = 0; run < runs; run++) {
    const sandbox = makeSandbox(); // a fresh profile each time: the first start is the slow one that matters
    sandbox.env.DISPLAY = xvfb.display;
    const driver = await startDriver(sandbox.env);
    try {
      const session = await Session.start(driver, sandbox);
      const paintedAt = await session.executeAsync(`
        const done = arguments[arguments.length - 1];
        const look = () => {
          const paint = performance.getEntriesByType("paint").find((e) => e.name === "first-contentful-paint")
            ?? performance.getEntriesByType("paint")[0];
          paint ? done(performance.timeOrigin + paint.startTime) : setTimeout(look, 10);
        };
        look();
      `);
      times.push(paintedAt - session.startedAt());
      console.log(`run ${run + 1}: ${times.at(-1).toFixed(0)} ms from process start to first paint`);
      await session.command("DELETE", "/window");
      await session.exitStatus();
      await session.end();
    } finally {
      await driver.stop();
      sandbox.remove();
    }
  }
} finally {
  await xvfb.stop();
}
times.sort((a, b) => a - b);
console.log(`median of ${runs}: ${times[Math.floor(runs / 2)].toFixed(0)} ms`);
