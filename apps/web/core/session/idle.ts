import { memoryStore } from "../offline";
import type { Drafts, WorkspaceScreenProps } from "./types";
import type { OutboxView } from "./useOutbox";

/** An empty outbox and drafts kept in memory: for screens shown outside a session (harnesses, tests). */
export function idleKeeping(): Pick<WorkspaceScreenProps, "outbox" | "drafts" | "forgetAccount"> {
  const store = memoryStore();
  const outbox: OutboxView = { entries: [], marks: new Map(), sending: false, sendNow: () => {}, discard: async () => {} };
  const drafts: Drafts = {
    read: (taskId) => store.draft(String(taskId)),
    keep: (taskId, working, base, files) => store.putDraft({ key: String(taskId), account: "", working, base, files, savedAt: 0 }),
    drop: (taskId) => store.removeDraft(String(taskId)),
  };
  return { outbox, drafts, forgetAccount: async () => {} };
}
