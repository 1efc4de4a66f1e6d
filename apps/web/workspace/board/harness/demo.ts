import { dayOf } from "../../../core/records";
import { fixtureSnapshot, fixtureTask } from "../../shell/fixture";
import type { Snapshot } from "../../shell";

const inDays = (n: number) => dayOf(new Date(Date.now() + n * 86_400_000));
const checks = (done: number, total: number) => Array.from({ length: total }, (_, i) => ({ text: `Step ${i + 1}`, done: i < done }));

/** A workspace with a card of every kind, for looking at the views and for browser tests. */
export function demoSnapshot(extra = 0): Snapshot {
  const base = fixtureSnapshot();
  return {
    ...base,
    tasks: [
      fixtureTask(12, { title: "Design the landing page", tag: "Design", priority: "High", due: inDays(0), assignees: [1, 2, 3, 6, 5], assignee: 1, status: "In Progress", art: "checkin", checks: checks(2, 4) }),
      fixtureTask(13, { title: "Write launch copy", tag: "Content", assignee: 2, due: inDays(9) }),
      fixtureTask(14, { title: "Fix signup redirect", tag: "Bug", priority: "High", assignee: 3, status: "In Review", due: inDays(-2) }),
      fixtureTask(15, { title: "Plan the team offsite in Lisbon", tag: "Research", priority: "Low", status: "To Do", art: "travel", assignees: [1, 6], assignee: 1 }),
      fixtureTask(16, { title: "Pricing page copy review", tag: "design", status: "Backlog", priority: "Low" }),
      fixtureTask(17, { title: "Migrate sessions to the new store", tag: "Backend", status: "Blocked", priority: "Medium", assignee: 6, issue: 118, sync: "failed", checks: checks(1, 3) }),
      fixtureTask(18, { title: "Accessibility audit", tag: "QA", status: "Done", due: inDays(0), assignee: 3, checks: checks(5, 5) }),
      fixtureTask(19, { title: "Hero animation", tag: "Frontend", status: "In Review", assignees: [2, 3], assignee: 2, issue: 42 }),
      // A long workspace for the windowed lanes: the same kinds of card, many times.
      ...Array.from({ length: extra }, (_, i) =>
        fixtureTask(100 + i, { title: `Filler task ${i + 1}`, tag: "Ops", status: i % 2 ? "In Progress" : "To Do", assignee: 1 + (i % 3) }),
      ),
    ],
    feed: [
      { id: 1, task: 12, kind: "comment", author: 2, body: "Looks great", created_at: "2026-03-01T10:00:00Z" },
      { id: 2, task: 12, kind: "comment", author: 3, body: "+1", created_at: "2026-03-01T11:00:00Z" },
      { id: 3, task: 14, kind: "comment", author: 1, body: "On it", created_at: "2026-03-02T10:00:00Z" },
    ],
  };
}
