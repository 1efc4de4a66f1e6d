import type { OutboxEntry } from "../../core/offline";
import { changedFields, taskOf } from "../../core/outbox";
import type { Snapshot } from "../../core/records";

function titleOf(entry: OutboxEntry, shown: Pick<Snapshot, "tasks">): string {
  const { change } = entry;
  if (change.kind === "task" || change.kind === "delete") return change.task.title;
  return shown.tasks.find((task) => task.id === taskOf(entry))?.title ?? "a task";
}

/** One line that says what a waiting change does, in the person's terms. */
export function describeChange(entry: OutboxEntry, shown: Pick<Snapshot, "tasks">): string {
  const { change } = entry;
  const title = `“${titleOf(entry, shown)}”`;
  switch (change.kind) {
    case "delete":
      return `Delete ${title}`;
    case "comment":
      return `Comment on ${title}: ${change.body}`;
    case "upload":
      return `Attach ${change.file.name} to ${title}`;
    case "task": {
      if (change.base === null) return `New task ${title}`;
      const fields = changedFields(change.base, change.task);
      if (fields.length === 1 && fields[0] === "status") return `Move ${title} to ${change.task.status}`;
      if (fields.length === 1 && fields[0] === "checks") return `Checklist of ${title}`;
      return `Changes to ${title}`;
    }
  }
}

/** Why a change is not on its way, for the person to act on; null while it simply waits. */
export function stateLine(entry: OutboxEntry): string | null {
  const { state } = entry;
  switch (state.kind) {
    case "waiting":
      return state.message ? `Not sent yet: ${state.message}` : null;
    case "refused":
      return state.message;
    case "conflict":
      return `Changed by ${state.by} while you were offline`;
    case "gone":
      return "This task was deleted while you were offline. Your version is kept here to copy from.";
  }
}
