// @vitest-environment node
// The Board and the List in their workspace screen, without a server: the first render and
// a re-render after a refreshed snapshot in which one task changed, in headless Chromium
// with React's production build, including the style and layout work of each render
// (jsdom has no layout, so windowed lanes would mount no cards there). A first render is
// timed until the view's first screen is whole.
import { fileURLToPath } from "node:url";
import { expect, it } from "vitest";
import { startHarness } from "../../apps/web/workspace/board/harness/chromium";
import { ms, row } from "../row.mjs";

const FRAME_MS = 1000 / 60;

it("prints figures for the Board and the List in Chromium", async () => {
  const harness = await startHarness({ root: fileURLToPath(new URL("./page", import.meta.url)), ready: "#root" });
  try {
    const page = await harness.open({ width: 1440, height: 900 });
    // Loads the avatar module, so that chips draw pictures in every timed run.
    const perPicture = await page.evaluate(() => window.measureAvatars(300));
    await page.evaluate(() => window.measureView("Board", 200, 1));
    const lines = ["", "Chromium", "view   tasks   first render   re-render, one task changed"];
    const firsts = new Map<string, number>();
    for (const count of [60, 1000, 5000, 20000]) {
      for (const kind of ["Board", "List"] as const) {
        const { first, again } = await page.evaluate(([k, n]) => window.measureView(k, n, n > 1000 ? 2 : 4), [kind, count] as const);
        expect(first).toBeGreaterThan(0);
        firsts.set(`${kind} ${count}`, first);
        const frame = count === 1000 ? (again < FRAME_MS ? "  (within one 60 Hz frame)" : "  (over one 60 Hz frame)") : "";
        lines.push(`${kind.padEnd(6)} ${String(count).padStart(5)}   ${first.toFixed(1).padStart(9)} ms   ${again.toFixed(1).padStart(9)} ms${frame}`);
      }
    }
    const rows: string[] = [];
    for (const kind of ["Board", "List"]) {
      const ratio = firsts.get(`${kind} 5000`)! / firsts.get(`${kind} 60`)!;
      lines.push(`${kind} first render, 5,000 vs 60 tasks: ${ratio.toFixed(2)}x (target: at most 2x)`);
      rows.push(row({ figure: `${kind} first render in its screen, 5,000 tasks, Chromium (no server)`, now: ms(firsts.get(`${kind} 5000`)!), reference: `${ms(firsts.get(`${kind} 60`)!)} at 60`, ratio, limit: 2 }));
      const large = firsts.get(`${kind} 20000`)! / firsts.get(`${kind} 1000`)!;
      rows.push(row({ figure: `${kind} first render in its screen, 20,000 tasks, Chromium (no server)`, now: ms(firsts.get(`${kind} 20000`)!), reference: `${ms(firsts.get(`${kind} 1000`)!)} at 1,000`, ratio: large, limit: 2 }));
    }
    lines.push(`one generated avatar picture: ${perPicture.toFixed(2)} ms (each assignee chip of a first render draws one)`);
    console.log([...lines, ...rows].join("\n"));
  } finally {
    await harness.close();
  }
});
