// Prints the time to compute the visible tasks and to render the workspace screen
// for a snapshot of 5,000 tasks: the median of several runs in this one process.
// Run: npx vitest run --config bench/shell/vitest.config.ts (BENCH_TASKS=n for another size).
// Rendering runs in jsdom, which builds DOM nodes far slower than a browser does.
import * as React from "react";
import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import { expect, it } from "vitest";
import { fixtureSnapshot, fixtureTask } from "../../apps/web/workspace/shell/fixture";
import type { Snapshot } from "../../apps/web/workspace/shell/types";
import { testScreens } from "../../apps/web/workspace/shell/testing";
import { WorkspaceScreen } from "../../apps/web/workspace/shell/WorkspaceScreen";
import { ALL_TASKS } from "../../apps/web/workspace/tasks/scope";
import { EMPTY_QUERY, visibleTasks, type TaskQuery } from "../../apps/web/workspace/tasks/visibleTasks";

const TASKS = Number(process.env.BENCH_TASKS ?? 5000);
const STATUSES = ["Backlog", "To Do", "In Progress", "In Review", "Blocked", "Done"];
const PRIORITIES = ["High", "Medium", "Low"];
const TAGS = ["Design", "Backend", "Frontend", "QA", "Bug", "Content", ""];

function bigSnapshot(): Snapshot {
  const base = fixtureSnapshot();
  const tasks = Array.from({ length: TASKS }, (_, i) =>
    fixtureTask(i + 1, {
      project: i % 10 === 9 ? null : (i % 3) + 1,
      title: `Task number ${i + 1} about ${TAGS[i % 7] || "general"} work`,
      description: `Plain description of task ${i + 1}, with enough words to be searched.`,
      priority: PRIORITIES[i % 3]!,
      status: STATUSES[i % 6]!,
      tag: TAGS[i % 7]!,
      due: i % 4 === 0 ? null : `2025-${String((i % 12) + 1).padStart(2, "0")}-${String((i % 28) + 1).padStart(2, "0")}`,
      assignees: [(i % 6) + 1, ((i + 2) % 6) + 1],
      assignee: (i % 6) + 1,
    }),
  );
  return { ...base, tasks };
}

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
}

function time(runs: number, run: () => void): number {
  const samples: number[] = [];
  for (let i = 0; i < runs; i++) {
    const start = performance.now();
    run();
    samples.push(performance.now() - start);
  }
  return median(samples);
}

const queries: [string, Partial<TaskQuery>][] = [
  ["All tasks, no filter", {}],
  ["My tasks", { scope: "My tasks" }],
  ["one project, sorted by due date", { scope: 2, sort: "Due date" }],
  ["search 'design', sorted by priority", { search: "design", sort: "Priority" }],
  ["assignee filter and search that matches nothing", { assignee: "3", search: "zzz" }],
];

it("prints figures for 5,000 tasks", () => {
  // The figures are of React's production build, which has no act(): the development one checks and warns on every render.
  expect((React as { act?: unknown }).act).toBeUndefined();
  const data = bigSnapshot();
  const lines: string[] = [];
  for (const [name, query] of queries) {
    const ms = time(41, () => visibleTasks(data, { ...EMPTY_QUERY, scope: ALL_TASKS, ...query }));
    lines.push(`visible tasks, ${name}: ${ms.toFixed(2)} ms`);
  }

  // The views stay the plain task list, so the figures are of the screen itself.
  const { views, dialogs } = testScreens();
  const plain = views.Board!;
  const screens = { views: { Board: plain, List: plain, Calendar: plain, Gantt: plain }, dialogs };
  const props = { save: async () => ({}), busy: false, offline: false, screens };
  // A root of its own, rendered synchronously: React's production build has no act().
  const mount = (screen: React.ReactElement) => {
    const container = document.body.appendChild(document.createElement("div"));
    const root = createRoot(container);
    flushSync(() => root.render(screen));
    return {
      container,
      rerender: (next: React.ReactElement) => flushSync(() => root.render(next)),
      unmount: () => {
        flushSync(() => root.unmount());
        container.remove();
      },
    };
  };
  const first = time(5, () => mount(<WorkspaceScreen data={data} {...props} />).unmount());
  lines.push(`first render of the screen (All tasks is not the start scope; ${TASKS} tasks in the snapshot): ${first.toFixed(1)} ms`);

  const view = mount(<WorkspaceScreen data={data} {...props} />);
  const nav = (name: string) => [...view.container.querySelectorAll<HTMLButtonElement>(".nav-item")].find((b) => b.textContent === name)!;
  const press = (name: string) => flushSync(() => nav(name).click());
  press("All tasks");
  let current = data;
  const refresh = time(5, () => {
    current = { ...current, tasks: [...current.tasks] };
    view.rerender(<WorkspaceScreen data={current} {...props} />);
  });
  lines.push(`re-render for a new snapshot, All tasks listing ${TASKS} tasks: ${refresh.toFixed(1)} ms`);
  const switching = time(5, () => {
    press("My tasks");
    press("All tasks");
  });
  lines.push(`switching scope My tasks -> All tasks (two renders): ${switching.toFixed(1)} ms`);
  view.unmount();

  console.log(["", "Workspace screen benchmark (median)", ...lines.map((l) => `  ${l}`), ""].join("\n"));
  expect(lines).toHaveLength(queries.length + 3);
});
