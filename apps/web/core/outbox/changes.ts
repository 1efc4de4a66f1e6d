import type { ActionBody } from "../transport";
import type { Snapshot, Task } from "../records";
import type { OutboxChange, TaskBody } from "../offline";

/** The actions whose work the outbox keeps when the server cannot be reached. */
export const OUTBOX_ACTIONS = ["task", "delete", "comment", "upload-attachment"] as const;
export type OutboxAction = (typeof OUTBOX_ACTIONS)[number];

export function isOutboxAction(action: string): action is OutboxAction {
  return (OUTBOX_ACTIONS as readonly string[]).includes(action);
}

function taskIn(snapshot: Snapshot | undefined, id: number): Task | undefined {
  return snapshot?.tasks.find((task) => task.id === id);
}

/**
 * The change a save stands for, or null when it is not task work the outbox
 * keeps. A task save's base is what the caller says editing started from, else
 * the shown task when it is still at the version being saved.
 */
export function changeOf(action: string, body: ActionBody, shown: Snapshot | undefined, base?: Task | null): OutboxChange | null {
  if (!isOutboxAction(action)) return null;
  if (action === "upload-attachment") {
    if (!(body instanceof FormData)) return null;
    const file = body.get("file");
    const task = Number(body.get("task"));
    if (!(file instanceof File) || !Number.isSafeInteger(task)) return null;
    // Only what the server would take: a larger file fails as it does today.
    if (shown && file.size > shown.attachmentMaxBytes) return null;
    return { kind: "upload", task, file };
  }
  if (body instanceof FormData) return null;
  if (action === "comment") return { kind: "comment", task: Number(body.task), body: String(body.body ?? "") };
  const task = { ...body } as unknown as TaskBody;
  if (action === "delete") return { kind: "delete", task };
  if (task.id === 0) return { kind: "task", task, base: null };
  const held = taskIn(shown, task.id);
  const from = base !== undefined ? base : held && held.version === task.version ? held : null;
  return { kind: "task", task, base: from ?? null };
}

/** What goes on the wire for a change. */
export function requestOf(change: OutboxChange): { action: OutboxAction; body: ActionBody } {
  switch (change.kind) {
    case "task":
      return { action: "task", body: { ...change.task } };
    case "delete":
      return { action: "delete", body: { ...change.task } };
    case "comment":
      return { action: "comment", body: { body: change.body, task: change.task } };
    case "upload": {
      const form = new FormData();
      form.set("task", String(change.task));
      form.set("file", change.file, change.file.name);
      return { action: "upload-attachment", body: form };
    }
  }
}
