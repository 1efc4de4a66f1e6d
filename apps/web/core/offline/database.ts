import { openDB, type DBSchema, type IDBPDatabase } from "idb";
import type { OfflineStore } from "./store";
import type { Draft, KeptWorkspace, OutboxEntry } from "./types";

const NAME = "orbilo";
/** Raised with every change of the stores below; `upgrade` brings older ones along. */
const VERSION = 1;

interface Schema extends DBSchema {
  workspaces: { key: string; value: KeptWorkspace; indexes: { tag: string } };
  outbox: { key: number; value: OutboxEntry; indexes: { account: string } };
  drafts: { key: string; value: Draft; indexes: { account: string } };
}

type Database = IDBPDatabase<Schema>;

function open(): Promise<Database> {
  return openDB<Schema>(NAME, VERSION, {
    upgrade(db) {
      db.createObjectStore("workspaces", { keyPath: "account" }).createIndex("tag", "tag");
      db.createObjectStore("outbox", { keyPath: "seq", autoIncrement: true }).createIndex("account", "account");
      db.createObjectStore("drafts", { keyPath: "key" }).createIndex("account", "account");
    },
  });
}

/** A workspace kept by an earlier version, as the snapshot itself, reads as the bytes of its text. */
function fromEarlierForm(kept: KeptWorkspace | undefined): KeptWorkspace | undefined {
  const earlier = kept as (KeptWorkspace & { snapshot?: unknown }) | undefined;
  if (!earlier || earlier.snapshot === undefined) return kept;
  const { snapshot, ...rest } = earlier;
  return { ...rest, answer: new TextEncoder().encode(JSON.stringify(snapshot)) };
}

/** The store on the web view's IndexedDB; it survives closing, a crash and a restart. */
export function indexedStore(): OfflineStore {
  let opened: Promise<Database> | undefined;
  const db = () => (opened ??= open());

  return {
    durable: true,
    async keepWorkspace(kept) {
      // One signed-in account at a time: another's last workspace goes.
      const tx = (await db()).transaction("workspaces", "readwrite");
      await tx.store.clear();
      await tx.store.put(kept);
      await tx.done;
    },
    async keptWorkspace(tag) {
      if (tag === "") return undefined;
      return fromEarlierForm(await (await db()).getFromIndex("workspaces", "tag", tag));
    },
    async forgetWorkspaces() {
      await (await db()).clear("workspaces");
    },
    async entries(account) {
      const entries = await (await db()).getAllFromIndex("outbox", "account", account);
      return entries.sort((a, b) => a.seq - b.seq);
    },
    async add(entry) {
      const seq = await (await db()).add("outbox", entry as OutboxEntry);
      return { ...entry, seq };
    },
    async put(entries) {
      const tx = (await db()).transaction("outbox", "readwrite");
      await Promise.all([...entries.map((entry) => tx.store.put(entry)), tx.done]);
    },
    async remove(seq) {
      await (await db()).delete("outbox", seq);
    },
    async draft(key) {
      return (await db()).get("drafts", key);
    },
    async putDraft(draft) {
      await (await db()).put("drafts", draft);
    },
    async removeDraft(key) {
      await (await db()).delete("drafts", key);
    },
    async forgetAccount(account) {
      const tx = (await db()).transaction(["outbox", "drafts"], "readwrite");
      const drop = async (name: "outbox" | "drafts") => {
        const store = tx.objectStore(name);
        for (const key of await store.index("account").getAllKeys(account)) await store.delete(key);
      };
      await Promise.all([drop("outbox"), drop("drafts"), tx.done]);
    },
  };
}
