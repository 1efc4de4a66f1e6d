import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { AccountKey, OutboxChange, OutboxEntry } from "../offline";
import { afterSent, applyOutbox, discarded, flushOutbox, pendingMarks, type FlushDeps, type FlushEnd, type PendingMark } from "../outbox";
import { isSnapshotAnswer, type Snapshot } from "../records";
import type { Keeper } from "./keeper";

const NONE: readonly OutboxEntry[] = [];

/** The outbox as the workspace screen sees it. */
export interface OutboxView {
  /** The account's waiting changes, oldest first; empty where nothing is kept. */
  readonly entries: readonly OutboxEntry[];
  /** The shown workspace's tasks with waiting work. */
  readonly marks: ReadonlyMap<number, PendingMark>;
  /** A round of sending runs. */
  readonly sending: boolean;
  sendNow(): void;
  discard(seq: number): Promise<void>;
}

export interface Outbox extends OutboxView {
  /** Whether task work may wait here: only where the store outlives the window. */
  readonly enabled: boolean;
  /** Puts a change in, or in the place of entry `replaces`; resolves with the stored entry. */
  queue(change: OutboxChange, space: number, requestId: string, replaces?: number): Promise<OutboxEntry>;
  /**
   * Takes a stopped entry out once its work went through another way; `answer`, the
   * save's, gives the later work on a new task the id the server chose.
   */
  settle(seq: number, answer: unknown): Promise<void>;
  /** The latest entries, also those queued since the last render. */
  current(): readonly OutboxEntry[];
  /** Sends what can go now, unless a round runs or nothing waits. */
  flush(): void;
}

export interface OutboxDeps extends Omit<FlushDeps, "store" | "account"> {
  /** Runs a round while no save runs, holding saves off meanwhile; false when a save runs. */
  exclusive(round: () => Promise<FlushEnd>): Promise<FlushEnd | false>;
  /** What a round that could not finish means for the session. */
  ended(end: FlushEnd): void;
}

export function useOutbox(keeper: Keeper, account: AccountKey | null, deps: OutboxDeps, shown: Snapshot | undefined): Outbox & { shown: Snapshot | undefined } {
  const { store } = keeper;
  const enabled = store.durable;
  // Read for one account; another account's entries are never shown.
  const [read, setRead] = useState<{ account: AccountKey | null; entries: readonly OutboxEntry[] }>({ account: null, entries: [] });
  const entries = read.account === account ? read.entries : NONE;
  const [sending, setSending] = useState(false);
  const latest = useRef<{ account: AccountKey | null; entries: readonly OutboxEntry[] }>(read);
  const sendingRef = useRef(false);
  const depsRef = useRef(deps);
  useLayoutEffect(() => {
    depsRef.current = deps;
  });

  const reload = useCallback(async () => {
    const found = account ? await store.entries(account) : NONE;
    // An empty outbox stays the same value, so the screen does not render again for it.
    const next = { account, entries: found.length > 0 ? found : NONE };
    latest.current = next;
    setRead(next);
    return next.entries;
  }, [store, account]);

  useEffect(() => {
    if (!account) return;
    let current = true;
    store.entries(account).then(
      (found) => {
        if (!current) return;
        latest.current = { account, entries: found.length > 0 ? found : NONE };
        setRead(latest.current);
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [store, account]);

  const currentEntries = useCallback(() => (latest.current.account === account ? latest.current.entries : NONE), [account]);

  const flush = useCallback(() => {
    if (!account || sendingRef.current) return;
    sendingRef.current = true;
    const { exclusive, ended, ...send } = depsRef.current;
    // Read from the store, not the last render: an entry kept a moment ago goes too.
    void store
      .entries(account)
      .then(async (waiting) => {
        if (waiting.length === 0) return;
        setSending(true);
        const end = await exclusive(() => flushOutbox({ ...send, store, account }));
        if (end) ended(end);
        setSending(false);
        await reload();
      })
      .catch(() => undefined)
      .finally(() => {
        sendingRef.current = false;
      });
  }, [store, account, reload]);

  const queue = useCallback(
    async (change: OutboxChange, space: number, requestId: string, replaces?: number) => {
      if (!account) throw new Error("No account to keep the change for.");
      const made = { account, space, requestId, createdAt: Date.now(), change, state: { kind: "waiting" } as const };
      const held = replaces === undefined ? undefined : currentEntries().find((entry) => entry.seq === replaces);
      let entry: OutboxEntry;
      if (held) {
        entry = { ...made, seq: held.seq, createdAt: held.createdAt };
        await store.put([entry]);
      } else {
        entry = await store.add(made);
      }
      await reload();
      return entry;
    },
    [store, account, reload, currentEntries],
  );

  const settle = useCallback(
    async (seq: number, answer: unknown) => {
      const entries = currentEntries();
      const entry = entries.find((e) => e.seq === seq);
      const snapshot = isSnapshotAnswer(answer) ? (answer as Snapshot) : undefined;
      const stored = snapshot?.tasks.find((task) => task.id === snapshot.savedTaskId);
      if (entry) await store.put(afterSent(entries.filter((e) => e.seq > seq), entry, stored));
      await store.remove(seq);
      await reload();
    },
    [store, reload, currentEntries],
  );

  const spaceId = shown?.space.id;
  const discard = useCallback(
    async (seq: number) => {
      for (const gone of discarded(currentEntries(), seq)) await store.remove(gone);
      await reload();
    },
    [store, reload, currentEntries],
  );

  const marks = useMemo(() => pendingMarks(entries.filter((entry) => entry.space === spaceId)), [entries, spaceId]);
  const overlaid = useMemo(() => (shown ? applyOutbox(shown, entries) : undefined), [shown, entries]);

  return {
    enabled,
    entries,
    marks,
    sending,
    sendNow: flush,
    flush,
    discard,
    settle,
    queue,
    current: currentEntries,
    shown: overlaid,
  };
}
