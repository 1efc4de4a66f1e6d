// Prints the time to render the Board and the List for 1,000 and 5,000 visible
// tasks, and to re-render them after a refreshed snapshot in which one task
// changed. A refreshed snapshot is decoded afresh, so every task arrives as a new
// object; the figures are medians of several runs in jsdom, which does no layout.
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { expect, it } from "vitest";
import { Board } from "../../apps/web/workspace/board/Board";
import { TaskList } from "../../apps/web/workspace/board/TaskList";
import type { Snapshot, Task } from "../../apps/web/workspace/shell/types";
import { refreshed, snapshotOf } from "./workload";

const FRAME_MS = 1000 / 60;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
}

const noop = () => {};
function view(kind: "Board" | "List", data: Snapshot) {
  const props = { tasks: data.tasks as Task[], data, isViewer: false, inFlight: false, openTask: noop, cancelPendingClick: noop, moveTask: noop };
  return kind === "Board" ? <Board {...props} newTask={noop} /> : <TaskList {...props} />;
}

function measure(kind: "Board" | "List", count: number, runs: number) {
  const data = snapshotOf(count);
  const first: number[] = [];
  const again: number[] = [];
  for (let run = 0; run < runs; run++) {
    const container = document.body.appendChild(document.createElement("div"));
    const root = createRoot(container);
    let start = performance.now();
    flushSync(() => root.render(view(kind, data)));
    first.push(performance.now() - start);

    let current = data;
    for (let k = 0; k < 5; k++) {
      const next = refreshed(current, ((run * 5 + k) * 37) % count + 1);
      start = performance.now();
      flushSync(() => root.render(view(kind, next)));
      again.push(performance.now() - start);
      current = next;
    }
    // Long lanes mount only a window of their cards.
    expect(document.querySelectorAll(".task-card").length).toBeGreaterThan(0);
    root.unmount();
    container.remove();
  }
  return { first: median(first), again: median(again) };
}

it("prints figures for the Board and the List", () => {
  // One untimed pass, so that the timed runs do not pay for compiling the code.
  measure("Board", 200, 1);
  measure("List", 200, 1);
  const lines = ["", "view   tasks   first render   re-render, one task changed"];
  const firsts = new Map<string, number>();
  for (const count of [60, 1000, 5000]) {
    for (const kind of ["Board", "List"] as const) {
      const { first, again } = measure(kind, count, count > 1000 ? 1 : 3);
      firsts.set(`${kind} ${count}`, first);
      const frame = count === 1000 ? (again < FRAME_MS ? "  (within one 60 Hz frame)" : "  (over one 60 Hz frame)") : "";
      lines.push(`${kind.padEnd(6)} ${String(count).padStart(5)}   ${first.toFixed(1).padStart(9)} ms   ${again.toFixed(1).padStart(9)} ms${frame}`);
    }
  }
  for (const kind of ["Board", "List"]) {
    const ratio = firsts.get(`${kind} 5000`)! / firsts.get(`${kind} 60`)!;
    lines.push(`${kind} first render, 5,000 vs 60 tasks: ${ratio.toFixed(2)}x (target: at most 2x)`);
  }
  console.log(lines.join("\n"));
});
