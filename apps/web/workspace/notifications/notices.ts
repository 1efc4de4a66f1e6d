import { assigneesOf, type FeedEntry, type Snapshot, type Task } from "../../core/records";

/** One desktop notification: what it says and the task a click opens. */
export interface DesktopNotice {
  /** Tells the platform which earlier notice this one replaces. */
  tag: string;
  taskId: number;
  title: string;
  body: string;
}

/** A burst after a long pause (the machine slept) shows the newest few, not dozens. */
export const MAX_NOTICES = 5;
/** The server stamps activity in whole seconds: a change in the window's first second is still news. */
const STAMP_MS = 1000;
/** Longer first lines are cut: the desktop shows two or three lines at most. */
const LINE_MAX = 140;

/** The first line of a text with words in it, cut to a length a desktop notification shows. */
export function firstLine(text: string): string {
  const line = text.split(/\r?\n/).map((l) => l.trim()).find((l) => l !== "") ?? "";
  return line.length > LINE_MAX ? `${line.slice(0, LINE_MAX - 1).trimEnd()}…` : line;
}

const newest = (a: FeedEntry, b: FeedEntry) => Date.parse(b.created_at) - Date.parse(a.created_at) || b.id - a.id;

/**
 * What to tell the person about from one snapshot to the next: a task newly
 * assigned to them, and a comment on a task assigned to them. Never their own
 * doing, never anything from before `since` (the window's start, in ms since the
 * epoch), and nothing from a first snapshot or another workspace's, which only
 * set the baseline. Who changed a task is read from the activity the change left.
 */
export function noticesBetween(previous: Snapshot | null, next: Snapshot, since: number): DesktopNotice[] {
  if (!previous || previous.space.id !== next.space.id || previous.me.id !== next.me.id) return [];
  const me = next.me.id;
  const known = new Set(previous.feed.map((entry) => entry.id));
  const fresh = next.feed.filter((entry) => !known.has(entry.id) && entry.author !== me && happenedSince(entry, since)).sort(newest);
  const before = new Map(previous.tasks.map((task) => [task.id, task]));
  const nameOf = (id: number) => next.members.find((member) => member.id === id)?.name || "Someone";
  const mine = (task: Task | undefined) => !!task && assigneesOf(task).includes(me);

  const notices: DesktopNotice[] = [];
  for (const task of next.tasks) {
    if (!mine(task) || mine(before.get(task.id))) continue;
    // The newest note on the task since the last snapshot names who assigned it; a task
    // that only came into view (a project shared) has none and is no news.
    const change = fresh.find((entry) => entry.task === task.id && entry.kind !== "comment");
    if (!change) continue;
    notices.push({ tag: `assigned-${task.id}`, taskId: task.id, title: task.title, body: `Assigned to you by ${nameOf(change.author)}` });
  }
  const tasks = new Map(next.tasks.map((task) => [task.id, task]));
  for (const entry of fresh) {
    const task = tasks.get(entry.task);
    if (entry.kind !== "comment" || !mine(task)) continue;
    notices.push({ tag: `comment-${entry.id}`, taskId: task!.id, title: task!.title, body: `${nameOf(entry.author)}: ${firstLine(entry.body)}` });
  }
  return notices.slice(0, MAX_NOTICES);
}

function happenedSince(entry: FeedEntry, since: number): boolean {
  const at = Date.parse(entry.created_at);
  return Number.isFinite(at) && at >= Math.floor(since / STAMP_MS) * STAMP_MS;
}
