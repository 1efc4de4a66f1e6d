import { replaceEqualDeep } from "@tanstack/react-query";
import { flushSync } from "react-dom";
import { loadAvatarModule } from "../../../apps/web/shared/avatars";
import { createRoot } from "react-dom/client";
import { viewInScreen as view } from "../screen";
import { refreshed, snapshotOf } from "../workload";

declare global {
  interface Window {
    measureView(kind: "Board" | "List", count: number, runs: number): Promise<{ first: number; again: number }>;
    measureAvatars(count: number): Promise<number>;
  }
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
}

// Each figure includes the style and layout work that the render causes: reading
// a box forces it before the clock stops.
function timed(run: () => void): number {
  const start = performance.now();
  run();
  void document.body.getBoundingClientRect().height;
  return performance.now() - start;
}

const nextFrame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

/**
 * Until the view's first screen is whole: a board that spreads its first cards over
 * several frames (lanes still filling are `aria-busy`) is timed until its last lane
 * filled, with the style and layout of what it added.
 */
async function timedFirst(run: () => void): Promise<number> {
  const start = performance.now();
  run();
  void document.body.getBoundingClientRect().height;
  while (document.querySelector(".lane[aria-busy]")) await nextFrame();
  void document.body.getBoundingClientRect().height;
  return performance.now() - start;
}

window.measureView = async (kind, count, runs) => {
  const host = document.getElementById("root")!;
  const data = snapshotOf(count);
  const first: number[] = [];
  const again: number[] = [];
  for (let run = 0; run < runs; run++) {
    const root = createRoot(host);
    first.push(await timedFirst(() => flushSync(() => root.render(view(kind, data)))));
    // A view that failed to draw would be timed as a fast one.
    if (!host.querySelector(".task-card")) throw new Error(`the ${kind} drew no cards`);
    let current = data;
    for (let k = 0; k < 5; k++) {
      // The page's snapshot cache keeps each unchanged record as it was, as the app's does.
      const next = replaceEqualDeep(current, refreshed(current, (((run * 5 + k) * 37) % count) + 1));
      again.push(timed(() => flushSync(() => root.render(view(kind, next)))));
      current = next;
    }
    root.unmount();
  }
  return { first: median(first), again: median(again) };
};

/** Milliseconds to draw one generated avatar picture, which every chip of a first render pays. */
window.measureAvatars = async (count) => {
  const avatars = await loadAvatarModule();
  const start = performance.now();
  for (let i = 0; i < count; i++) avatars.avatarImage(`user-${i}`);
  return (performance.now() - start) / count;
};
