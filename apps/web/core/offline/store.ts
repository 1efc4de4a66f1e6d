import type { AccountKey, Draft, KeptWorkspace, NewEntry, OutboxEntry } from "./types";

/**
 * Where the work a person did is kept until the server has it: the last
 * workspace, the outbox and the editor's drafts. One on disk (the web view's
 * IndexedDB), one in memory for a window whose profile ends with it.
 */
export interface OfflineStore {
  /** Whether what is kept here outlives the window. */
  readonly durable: boolean;

  keepWorkspace(kept: KeptWorkspace): Promise<void>;
  /** The workspace kept by the session with this tag, if any. */
  keptWorkspace(tag: string): Promise<KeptWorkspace | undefined>;
  forgetWorkspaces(): Promise<void>;

  /** The account's waiting changes, oldest first. */
  entries(account: AccountKey): Promise<OutboxEntry[]>;
  add(entry: NewEntry): Promise<OutboxEntry>;
  /** Replaces entries in place, in one step. */
  put(entries: readonly OutboxEntry[]): Promise<void>;
  remove(seq: number): Promise<void>;

  draft(key: string): Promise<Draft | undefined>;
  putDraft(draft: Draft): Promise<void>;
  removeDraft(key: string): Promise<void>;

  /** Everything of the account: its outbox and drafts (at sign-out). */
  forgetAccount(account: AccountKey): Promise<void>;
}

/** The store of a window that keeps nothing on disk. */
export function memoryStore(durable = false): OfflineStore {
  const kept = new Map<AccountKey, KeptWorkspace>();
  const outbox = new Map<number, OutboxEntry>();
  const drafts = new Map<string, Draft>();
  let last = 0;
  return {
    durable,
    keepWorkspace: async (workspace) => {
      kept.clear();
      kept.set(workspace.account, workspace);
    },
    keptWorkspace: async (tag) => (tag === "" ? undefined : [...kept.values()].find((k) => k.tag === tag)),
    forgetWorkspaces: async () => kept.clear(),
    entries: async (account) => [...outbox.values()].filter((e) => e.account === account).sort((a, b) => a.seq - b.seq),
    add: async (entry) => {
      const stored = { ...entry, seq: ++last };
      outbox.set(stored.seq, stored);
      return stored;
    },
    put: async (entries) => {
      for (const entry of entries) outbox.set(entry.seq, entry);
    },
    remove: async (seq) => void outbox.delete(seq),
    draft: async (key) => drafts.get(key),
    putDraft: async (draft) => void drafts.set(draft.key, draft),
    removeDraft: async (key) => void drafts.delete(key),
    forgetAccount: async (account) => {
      for (const [seq, entry] of outbox) if (entry.account === account) outbox.delete(seq);
      for (const [key, draft] of drafts) if (draft.account === account) drafts.delete(key);
    },
  };
}
