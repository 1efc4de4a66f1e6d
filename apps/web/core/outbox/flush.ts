import { isSnapshotAnswer, type Snapshot, type Task } from "../records";
import { isNoAnswer, isServiceError, type ActionBody } from "../transport";
import type { OfflineStore, OutboxEntry, AccountKey } from "../offline";
import { requestOf } from "./changes";
import { changedBy } from "./changedBy";
import { mergeTask } from "./merge";
import { afterSent, nextToSend, taskOf } from "./order";

/** How a round of sending ended. */
export type FlushEnd =
  /** Nothing left that can go. */
  | "done"
  /** The server could not be reached: the rest waits for the next chance. */
  | "offline"
  /** The session ended: the rest goes after signing in again. */
  | "signed-out"
  /** The server failed on its side: the rest waits for the next chance. */
  | "later";

export interface FlushDeps {
  store: OfflineStore;
  account: AccountKey;
  /** Sends one change for its workspace, under its own request id; fails as the transport does. */
  send(action: string, space: number, body: ActionBody, requestId: string): Promise<unknown>;
  /** The server's snapshot of a workspace; `fresh` asks the server again instead of using the last one. */
  latest(space: number, fresh: boolean): Promise<Snapshot>;
  /** A snapshot answer of a sent change, for the view. */
  installed(answer: Snapshot): void;
}

type Outcome = "sent" | "stopped" | Exclude<FlushEnd, "done">;

/** The failure of a try, as the entry and the round take it. */
async function failed(deps: FlushDeps, entry: OutboxEntry, failure: unknown): Promise<Outcome> {
  if (isNoAnswer(failure)) return "offline";
  if (isServiceError(failure, 401)) return "signed-out";
  const message = failure instanceof Error && failure.message !== "" ? failure.message : "Unable to save changes.";
  if (isServiceError(failure) && failure.status >= 400 && failure.status < 500) {
    await deps.store.put([{ ...entry, state: { kind: "refused", message } }]);
    return "stopped";
  }
  await deps.store.put([{ ...entry, state: { kind: "waiting", message } }]);
  return "later";
}

async function sent(deps: FlushDeps, entry: OutboxEntry, entries: readonly OutboxEntry[], answer: unknown): Promise<Outcome> {
  let stored: Task | undefined;
  if (isSnapshotAnswer(answer)) {
    const snapshot = answer as Snapshot;
    deps.installed(snapshot);
    const id = snapshot.savedTaskId ?? taskOf(entry);
    stored = snapshot.tasks.find((task) => task.id === id);
  }
  await deps.store.put(afterSent(entries.filter((e) => e.seq > entry.seq), entry, stored));
  await deps.store.remove(entry.seq);
  return "sent";
}

/** Sends one entry; a change to a task someone else changed meanwhile is merged first, or stopped. */
async function sendOne(deps: FlushDeps, entry: OutboxEntry, entries: readonly OutboxEntry[]): Promise<Outcome> {
  const { change } = entry;
  const { action, body } = requestOf(change);
  const needsTheirs = (change.kind === "task" && change.task.id > 0) || change.kind === "delete";
  // A second look after the server said the task moved on since the first.
  for (const fresh of needsTheirs ? [false, true] : [false]) {
    let sending = body;
    if (needsTheirs) {
      let snapshot: Snapshot;
      try {
        snapshot = await deps.latest(entry.space, fresh);
      } catch (failure) {
        return failed(deps, entry, failure);
      }
      const theirs = snapshot.tasks.find((task) => task.id === taskOf(entry));
      if (!theirs) {
        // A deletion that someone else already made is done; other work is kept to copy from.
        if (change.kind === "delete") return sent(deps, entry, entries, undefined);
        await deps.store.put([{ ...entry, state: { kind: "gone" } }]);
        return "stopped";
      }
      if (change.kind === "task" && theirs.version !== change.task.version) {
        const merge = mergeTask(change.base, change.task, theirs);
        if (merge.conflicts.length > 0) {
          const state = { kind: "conflict", theirs, conflicts: merge.conflicts, by: changedBy(snapshot, theirs.id) } as const;
          await deps.store.put([{ ...entry, state }]);
          return "stopped";
        }
        sending = { ...merge.task };
      }
    }
    try {
      return await sent(deps, entry, entries, await deps.send(action, entry.space, sending, entry.requestId));
    } catch (failure) {
      if (!fresh && needsTheirs && isServiceError(failure, 409)) continue;
      return failed(deps, entry, failure);
    }
  }
  return "stopped";
}

/**
 * Sends the account's outbox, oldest first, one change at a time, each under
 * its own request id, until nothing can go or the server cannot be reached.
 */
export async function flushOutbox(deps: FlushDeps): Promise<FlushEnd> {
  for (;;) {
    const entries = await deps.store.entries(deps.account);
    const entry = nextToSend(entries);
    if (!entry) return "done";
    const outcome = await sendOne(deps, entry, entries);
    if (outcome !== "sent" && outcome !== "stopped") return outcome;
  }
}
