import { flushSync } from "react-dom";
import { loadAvatarModule } from "../../../apps/web/shared/avatars";
import { createRoot } from "react-dom/client";
import { viewInScreen as view } from "../screen";
import { refreshed, snapshotOf } from "../workload";

declare global {
  interface Window {
    measureView(kind: "Board" | "List", count: number, runs: number): { first: number; again: number };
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

window.measureView = (kind, count, runs) => {
  const host = document.getElementById("root")!;
  const data = snapshotOf(count);
  const first: number[] = [];
  const again: number[] = [];
  for (let run = 0; run < runs; run++) {
    const root = createRoot(host);
    first.push(timed(() => flushSync(() => root.render(view(kind, data)))));
    // A view that failed to draw would be timed as a fast one.
    if (!host.querySelector(".task-card")) throw new Error(`the ${kind} drew no cards`);
    let current = data;
    for (let k = 0; k < 5; k++) {
      const next = refreshed(current, (((run * 5 + k) * 37) % count) + 1);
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
