import type { Task } from "../records";
import type { OutboxChange, OutboxEntry } from "../offline";
import { changedFields, sameValue, fieldValue, takeField } from "./merge";
import { TASK_FIELDS } from "../offline";

/** The task a change belongs to; a new task is named -seq of its own entry until it has an id. */
export function taskOf(entry: Pick<OutboxEntry, "seq" | "change">): number {
  const { change } = entry;
  if (change.kind === "task") return change.task.id === 0 ? -entry.seq : change.task.id;
  if (change.kind === "delete") return change.task.id;
  return change.task;
}

/** The task a change names before it has its place in the outbox. */
export function taskOfChange(change: OutboxChange): number {
  return taskOf({ seq: 0, change });
}

/** Stopped entries wait for the person: Discard or Edit. */
export function isStopped(entry: OutboxEntry): boolean {
  return entry.state.kind !== "waiting";
}

/**
 * The entry to send next, oldest first. A stopped entry holds back the later
 * ones of its task (a new task's later work too); other tasks go on.
 */
export function nextToSend(entries: readonly OutboxEntry[]): OutboxEntry | undefined {
  const held = new Set<number>();
  for (const entry of entries) {
    const task = taskOf(entry);
    if (held.has(task)) continue;
    if (isStopped(entry)) held.add(task);
    else return entry;
  }
  return undefined;
}

/**
 * Whether a change to `task` must join the outbox rather than be sent: while
 * changes still wait to be sent, later ones keep their order behind them; a
 * stopped change holds back later work on its own task only; work on a task the
 * server does not have yet always waits for it.
 */
export function mustQueue(entries: readonly OutboxEntry[], task: number, replacing?: number): boolean {
  if (task < 0) return true;
  return entries.some((entry) => entry.seq !== replacing && (!isStopped(entry) || taskOf(entry) === task));
}

/** The change with its task named `to` instead of `from`. */
function renamed(change: OutboxChange, from: number, to: number): OutboxChange {
  if (change.kind === "task" || change.kind === "delete") {
    return change.task.id === from ? ({ ...change, task: { ...change.task, id: to } } as OutboxChange) : change;
  }
  return change.task === from ? { ...change, task: to } : change;
}

/**
 * The later entries that change once `sent` went through. Work on a new task
 * gets the id the server gave it. A later edit of the same task is rebased on
 * what the server keeps: what the sent change set is now the server's, so it
 * counts neither as this person's edit nor as someone else's.
 */
export function afterSent(later: readonly OutboxEntry[], sent: OutboxEntry, stored: Task | undefined): OutboxEntry[] {
  const from = taskOf(sent);
  const to = stored?.id ?? from;
  const changed: OutboxEntry[] = [];
  for (const entry of later) {
    if (entry.seq === sent.seq || taskOf(entry) !== from) continue;
    let change = from === to ? entry.change : renamed(entry.change, from, to);
    if (change.kind === "task" && stored && sent.change.kind === "task") change = rebased(change, sent.change.task, stored);
    if (change !== entry.change) changed.push({ ...entry, change });
  }
  return changed;
}

function rebased(change: Extract<OutboxChange, { kind: "task" }>, sent: Task, stored: Task): OutboxChange {
  let base = change.base ?? stored;
  let task = change.task;
  for (const field of TASK_FIELDS) {
    const value = fieldValue(sent, field);
    if (sameValue(fieldValue(base, field), value)) base = takeField(base, stored, field);
    if (sameValue(fieldValue(task, field), value)) task = takeField(task, stored, field);
  }
  return { ...change, base: { ...base, version: stored.version }, task: { ...task, version: stored.version } };
}

/** Whether the person changed anything at all in a task save. */
export function changesAnything(change: Extract<OutboxChange, { kind: "task" }>): boolean {
  return change.base === null || changedFields(change.base, change.task).length > 0;
}

/** What goes with a discarded entry: a new task's later work, which has nothing left to go to. */
export function discarded(entries: readonly OutboxEntry[], seq: number): number[] {
  const entry = entries.find((e) => e.seq === seq);
  if (!entry) return [];
  const task = taskOf(entry);
  if (task >= 0) return [seq];
  return entries.filter((e) => e.seq === seq || (e.seq > seq && taskOf(e) === task)).map((e) => e.seq);
}
