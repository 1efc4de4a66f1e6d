import type { Snapshot, Task } from "../records";

/**
 * Who the kept data belongs to: the device API origin and the account's id
 * there. Nothing kept for one account is shown to, or sent for, another.
 */
export type AccountKey = string;

export function accountKey(origin: string, snapshot: Pick<Snapshot, "me">): AccountKey {
  return `${origin} ${snapshot.me.id}`;
}

/** The last workspace an account had open, for a start that cannot reach the server. */
export interface KeptWorkspace {
  readonly account: AccountKey;
  /** The digest of the refresh token of the session that kept it. */
  readonly tag: string;
  /**
   * The snapshot as the bytes of the server's answer: the store copies bytes at little
   * cost, where a snapshot's records, or even its text, take long on the page's thread.
   */
  readonly answer: Uint8Array;
  readonly keptAt: number;
}

/** A task save as sent: the whole task with the issue options. */
export type TaskBody = Task & { readonly createIssue?: boolean; readonly updateIssue?: boolean };

/** One piece of task work, as the outbox keeps it until the server has it. */
export type OutboxChange =
  /** `base`: the task as it was when editing started; null for a new task. */
  | { readonly kind: "task"; readonly task: TaskBody; readonly base: Task | null }
  | { readonly kind: "delete"; readonly task: Task }
  | { readonly kind: "comment"; readonly task: number; readonly body: string }
  | { readonly kind: "upload"; readonly task: number; readonly file: File };

/** One field both sides changed. */
export interface FieldConflict {
  readonly field: TaskField;
  readonly mine: unknown;
  readonly theirs: unknown;
}

export type EntryState =
  /** To be sent; `message` tells why the last try did not go through, when one was made. */
  | { readonly kind: "waiting"; readonly message?: string }
  /** The server refused it; it waits for the person: Discard or Edit. */
  | { readonly kind: "refused"; readonly message: string }
  /** Someone else changed fields this change changes too. */
  | { readonly kind: "conflict"; readonly theirs: Task; readonly conflicts: readonly FieldConflict[]; readonly by: string }
  /** The task was deleted meanwhile; the change is kept to copy from. */
  | { readonly kind: "gone" };

export interface OutboxEntry {
  /** Order of making; also names a new task (as -seq) until the server gives it an id. */
  readonly seq: number;
  readonly account: AccountKey;
  readonly space: number;
  /** Sent with every try of this change, so a server that keeps ids carries it out once. */
  readonly requestId: string;
  readonly createdAt: number;
  readonly change: OutboxChange;
  readonly state: EntryState;
}

/** An entry before the store gives it its place. */
export type NewEntry = Omit<OutboxEntry, "seq">;

/** The task editor's unsaved work on one task, or on the new task (id 0). */
export interface Draft {
  readonly key: string;
  readonly account: AccountKey;
  readonly working: Task;
  /** The task as the editor opened it. */
  readonly base: Task;
  readonly files: readonly File[];
  readonly savedAt: number;
}

export function draftKey(account: AccountKey, space: number, taskId: number): string {
  return `${account} ${space} ${taskId}`;
}

/** The fields a person edits, compared one by one; the pairs that travel together count as one. */
export const TASK_FIELDS = ["title", "description", "status", "priority", "assignees", "start_date", "due", "tag", "checks", "project"] as const;
export type TaskField = (typeof TASK_FIELDS)[number];
