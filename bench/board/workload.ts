import { fixtureSnapshot, fixtureTask } from "../../apps/web/workspace/shell/fixture";
import type { Snapshot } from "../../apps/web/workspace/shell/types";

// The workspaces the benchmarks render: every kind of card, in every lane.

const STATUSES = ["Backlog", "To Do", "In Progress", "In Review", "Blocked", "Done"] as const;
const PRIORITIES = ["High", "Medium", "Low"] as const;
const TAGS = ["Design", "Backend", "Frontend", "QA", "Bug", "Content", "Research", ""];

export function snapshotOf(count: number): Snapshot {
  const tasks = Array.from({ length: count }, (_, i) =>
    fixtureTask(i + 1, {
      // One project, the one the screen opens on, so that the view shows every task.
      project: 1,
      title: `Task number ${i + 1}, with a title of ordinary length`,
      priority: PRIORITIES[i % 3]!,
      status: STATUSES[i % 6]!,
      tag: TAGS[i % 8]!,
      due: i % 4 === 0 ? null : `2026-${String((i % 12) + 1).padStart(2, "0")}-${String((i % 28) + 1).padStart(2, "0")}`,
      assignees: Array.from({ length: i % 5 }, (_, k) => ((i + k) % 6) + 1),
      assignee: i % 5 ? (i % 6) + 1 : null,
      checks: Array.from({ length: i % 4 }, (_, k) => ({ text: `Step ${k}`, done: k < i % 3 })),
      ...(i % 17 === 0 ? { art: i % 2 ? "travel" : "checkin" } : {}),
      ...(i % 11 === 0 ? { issue: i, sync: i % 3 ? "synced" : "pending" } : {}),
    }),
  );
  const feed = Array.from({ length: count / 2 }, (_, i) => ({
    id: i + 1,
    task: (i * 7) % count,
    kind: i % 3 ? "comment" : "status",
    author: 1,
    body: "Note",
    created_at: "2026-03-01T10:00:00Z",
  }));
  return fixtureSnapshot("owner", { tasks, feed });
}

/** The same workspace as the server would send it again, with one task's title changed. */
export function refreshed(data: Snapshot, changedId: number): Snapshot {
  const next = structuredClone(data);
  const tasks = next.tasks.map((task) => (task.id === changedId ? { ...task, title: `${task.title} (edited)`, version: task.version + 1 } : task));
  return { ...next, tasks };
}
