import { IDBFactory } from "fake-indexeddb";
import "fake-indexeddb/auto";
import { openDB } from "idb";
import { beforeEach, describe, expect, it } from "vitest";
import { decodeSnapshot } from "../records";
import { snapshotJson } from "../records/fixture";
import { indexedStore } from "./database";
import { memoryStore, type OfflineStore } from "./store";
import type { NewEntry } from "./types";

const snapshotFixture = () => decodeSnapshot(snapshotJson());

beforeEach(() => {
  // A fresh database for every case.
  globalThis.indexedDB = new IDBFactory();
});

const comment = (account: string, body: string): NewEntry => ({
  account,
  space: 1,
  requestId: "r",
  createdAt: 0,
  change: { kind: "comment", task: 3, body },
  state: { kind: "waiting" },
});

describe.each<[string, () => OfflineStore]>([
  ["on disk", indexedStore],
  ["in memory", memoryStore],
])("the store %s", (_, make) => {
  it("gives the kept workspace only to the session that kept it, one account at a time", async () => {
    const store = make();
    const answer = new TextEncoder().encode(JSON.stringify(snapshotJson()));
    await store.keepWorkspace({ account: "A", tag: "t1", answer, keptAt: 1 });
    expect((await store.keptWorkspace("t1"))?.answer).toEqual(answer);
    expect(await store.keptWorkspace("t2")).toBeUndefined();
    expect(await store.keptWorkspace("")).toBeUndefined();
    await store.keepWorkspace({ account: "B", tag: "t2", answer, keptAt: 2 });
    expect(await store.keptWorkspace("t1")).toBeUndefined();
    await store.forgetWorkspaces();
    expect(await store.keptWorkspace("t2")).toBeUndefined();
  });

  it("keeps each account's outbox in order, and forgets one account without touching another", async () => {
    const store = make();
    const first = await store.add(comment("A", "one"));
    await store.add(comment("B", "other"));
    const second = await store.add(comment("A", "two"));
    expect(second.seq).toBeGreaterThan(first.seq);
    await store.put([{ ...first, state: { kind: "refused", message: "No" } }]);
    expect((await store.entries("A")).map((e) => [e.seq, e.state.kind])).toEqual([
      [first.seq, "refused"],
      [second.seq, "waiting"],
    ]);
    await store.remove(first.seq);
    await store.putDraft({ key: "A 1 0", account: "A", working: snapshotFixture().tasks[0]!, base: snapshotFixture().tasks[0]!, files: [], savedAt: 0 });
    await store.forgetAccount("A");
    expect(await store.entries("A")).toEqual([]);
    expect(await store.draft("A 1 0")).toBeUndefined();
    expect((await store.entries("B")).map((e) => e.change)).toEqual([{ kind: "comment", task: 3, body: "other" }]);
  });
});

describe("the store on disk", () => {
  // (jsdom's File does not survive the fake database's copy; the real window's journeys keep files.)
  it("still holds the outbox when the page opens it again", async () => {
    await indexedStore().add(comment("A", "kept"));
    expect((await indexedStore().entries("A")).map((e) => e.change)).toEqual([{ kind: "comment", task: 3, body: "kept" }]);
  });

  it("reads a workspace an earlier version kept as the snapshot itself", async () => {
    const snapshot = snapshotFixture();
    await indexedStore().forgetWorkspaces();
    const db = await openDB("orbilo");
    await db.put("workspaces", { account: "A", tag: "t1", snapshot, keptAt: 1 });
    db.close();
    const kept = await indexedStore().keptWorkspace("t1");
    expect(decodeSnapshot(JSON.parse(new TextDecoder().decode(kept!.answer)))).toEqual(snapshot);
  });
});
