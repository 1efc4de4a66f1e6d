// Prints what the Calendar and the Timeline cost at 60, 2,000 and 10,000 visible
// tasks, as milliseconds and as ratios to the 60-task case: the first render, a
// re-render after a refreshed snapshot (every task a new object, one changed), and
// a step: the Timeline scrolled down by 40 rows, the Calendar moved to the next
// month (it scrolls natively, without rendering). Medians of several runs in
// jsdom, which does no layout; a flat ratio means the cost does not grow with the
// workspace.
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { expect, it } from "vitest";
import { Calendar } from "../../apps/web/workspace/calendar/Calendar";
import { fixtureTask } from "../../apps/web/workspace/shell/fixture";
import type { Task } from "../../apps/web/workspace/shell/types";
import { Timeline } from "../../apps/web/workspace/timeline/Timeline";

const SHOWN = new Date(2026, 2, 15, 12);
const STATUSES = ["Backlog", "To Do", "In Progress", "In Review", "Blocked", "Done"] as const;
const day = (d: number) => `2026-03-${String(d).padStart(2, "0")}`;

/** Tasks spread over March 2026 and its neighbours: ranges, milestones, jumps and undated ones. */
function tasksOf(count: number, edited = 0): Task[] {
  return Array.from({ length: count }, (_, i) => {
    const first = (i % 28) + 1;
    const kind = i % 5;
    return fixtureTask(i + 1, {
      title: `Task number ${i + 1}${i + 1 === edited ? " (edited)" : ""}`,
      status: STATUSES[i % 6]!,
      start_date: kind === 0 || kind === 1 ? day(first) : kind === 3 ? "2026-04-10" : null,
      due: kind === 0 ? day(Math.min(31, first + (i % 9))) : kind === 2 ? day(first) : kind === 3 ? "2026-04-12" : null,
    });
  });
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
}

function timed(run: () => void): number {
  const start = performance.now();
  flushSync(run);
  return performance.now() - start;
}

type Kind = "Timeline" | "Calendar";
const noop = () => {};
function view(kind: Kind, tasks: Task[], shown: Date) {
  return kind === "Timeline" ? (
    <Timeline tasks={tasks} shownMonth={shown} setShownMonth={noop} keyOf={(t) => `WEB-${t.id}`} openTask={noop} />
  ) : (
    <Calendar tasks={tasks} shownMonth={shown} setShownMonth={noop} isViewer={false} newTask={noop} openTask={noop} />
  );
}

function measure(kind: Kind, count: number, runs: number) {
  const tasks = tasksOf(count);
  const first: number[] = [];
  const again: number[] = [];
  const step: number[] = [];
  for (let run = 0; run < runs; run++) {
    const container = document.body.appendChild(document.createElement("div"));
    const root = createRoot(container);
    first.push(timed(() => root.render(view(kind, tasks, SHOWN))));
    again.push(timed(() => root.render(view(kind, tasksOf(count, (run * 37) % count + 1), SHOWN))));
    if (kind === "Timeline") {
      const region = container.querySelector<HTMLElement>(".timeline")!;
      region.scrollTop = 48 + 58 * 40 * (run + 1);
      step.push(timed(() => region.dispatchEvent(new Event("scroll", { bubbles: true }))));
      // Only the rows near the view are drawn, whatever the count.
      expect(container.querySelectorAll(".timeline-row").length).toBeLessThanOrEqual(Math.min(count, 60));
    } else {
      step.push(timed(() => root.render(view(kind, tasks, new Date(2026, 3, 1, 12)))));
    }
    root.unmount();
    container.remove();
  }
  return { first: median(first), again: median(again), step: median(step) };
}

it("prints figures for the Timeline and the Calendar", () => {
  // One untimed pass each, so that the timed runs do not pay for compiling the code.
  for (let pass = 0; pass < 3; pass++) {
    measure("Timeline", 200, 2);
    measure("Calendar", 200, 2);
  }
  const lines = ["", "view       tasks   first render        re-render          step (scroll or month)"];
  for (const kind of ["Timeline", "Calendar"] as const) {
    const base = measure(kind, 60, 7);
    for (const count of [60, 2000, 10000]) {
      const m = count === 60 ? base : measure(kind, count, 5);
      const cell = (value: number, of: number) => `${value.toFixed(2).padStart(7)} ms ×${(value / of).toFixed(1).padEnd(5)}`;
      lines.push(`${kind.padEnd(9)} ${String(count).padStart(6)}   ${cell(m.first, base.first)}   ${cell(m.again, base.again)}   ${cell(m.step, base.step)}`);
    }
  }
  console.log(lines.join("\n"));
});
