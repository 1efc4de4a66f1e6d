import { useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { prepareSaveBody, readAnswer, type SaveAction, type SaveOptions } from "../actions";
import { accountKey } from "../offline";
import { applyOutbox, changeOf, mustQueue, taskOfChange, type FlushEnd } from "../outbox";
import { isSnapshotAnswer, type Snapshot } from "../records";
import { isNoAnswer, newRequestId, sendAction, type ActionBody } from "../transport";
import { REFRESH_PERIOD_MS, boardKey } from "./cache";
import { fetchSnapshot } from "./fetchSnapshot";
import { needsSignIn } from "./failures";
import type { Keeper } from "./keeper";
import { markQueued } from "./queued";
import { useReached, type Reach } from "./reach";
import { chooseScreen, type ScreenChoice } from "./screen";
import { forgetSessionChoices, readOpenSpace, writeOpenSpace } from "./storage";
import type { Save, Subscribe } from "./types";
import { useKeptWorkspace } from "./useKeptWorkspace";
import { useOutbox, type OutboxView } from "./useOutbox";

export const SAVE_RUNNING = "Another update is being saved.";

export interface Session {
  screen: ScreenChoice;
  /** The server's snapshot with the outbox's waiting work shown over it. */
  data: Snapshot | undefined;
  save: Save;
  busy: boolean;
  /** A request found no server, or the last fetch failed. */
  offline: boolean;
  outbox: OutboxView;
  resetSession: () => void;
  /** Forgets what this account kept here: its outbox and drafts. */
  forgetAccount: () => Promise<void>;
}

function resetBoards(cache: QueryClient): void {
  for (const query of cache.getQueryCache().findAll({ queryKey: ["board"] })) query.reset();
}

/** The workspace session: which workspace is open, its snapshot, the save and the reset. */
export function useSession(subscribe: Subscribe | undefined, keeper: Keeper, reach: Reach): Session {
  const cache = useQueryClient();
  const [openId, setOpenId] = useState(readOpenSpace);
  const [saving, setSaving] = useState(false);
  const [signedOut, setSignedOut] = useState(false);
  const [resets, setResets] = useState(0);
  // Refs give the save the values of this instant, not of the render that created it.
  const openRef = useRef(openId);
  const savingRef = useRef(false);
  const reached = useReached(reach);
  useEffect(() => keeper.onReach(reach.set), [keeper, reach]);

  const flushRef = useRef<() => void>(() => {});
  const key = boardKey(openId);
  // A 401 disables the entry until a reset. Passed as a plain boolean so the
  // cache notices the change and stops its period.
  const enabled = !signedOut && !needsSignIn(cache.getQueryState(key)?.error);
  const query = useQuery({
    queryKey: key,
    queryFn: async ({ signal }) => {
      try {
        const snapshot = await fetchSnapshot(openId, signal);
        reach.set(true);
        // Once the answer is in place: what waits goes now.
        setTimeout(() => flushRef.current(), 0);
        return snapshot;
      } catch (failure) {
        if (isNoAnswer(failure)) reach.set(false);
        throw failure;
      }
    },
    enabled,
    refetchInterval: saving ? false : REFRESH_PERIOD_MS,
  });

  const open = useCallback((id: number) => {
    openRef.current = id;
    setOpenId(id);
  }, []);

  const resetSession = useCallback(() => {
    forgetSessionChoices();
    void keeper.store.forgetWorkspaces();
    resetBoards(cache);
    open(0);
    setSignedOut(false);
    setResets((n) => n + 1);
  }, [cache, open, keeper]);

  // After a reset the entry in use is fetched at once, also when it is the one
  // that was open already. Declared after useQuery so the cache already
  // observes the entry of this render.
  useEffect(() => {
    if (resets === 0) return;
    void cache.refetchQueries({ queryKey: boardKey(openId), exact: true, type: "active" });
    // Only a reset triggers this; a change of workspace fetches by itself.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [resets]);

  /** A snapshot answer becomes the open workspace's, as a save's does. */
  const install = useCallback(
    async (snapshot: Snapshot) => {
      const id = snapshot.space.id;
      // A fetch started while the save ran must not replace its answer either.
      await cache.cancelQueries({ queryKey: boardKey(openRef.current), exact: true });
      writeOpenSpace(id);
      cache.setQueryData(boardKey(id), snapshot);
      open(id);
    },
    [cache, open],
  );

  const account = query.data ? accountKey(keeper.origin(), query.data) : null;
  const outbox = useOutbox(
    keeper,
    account,
    {
      send: async (action, space, body, requestId) => {
        const answer = readAnswer(action as SaveAction, await sendAction(action, prepareSaveBody(body, space), true, { requestId }), "save");
        reach.set(true);
        return answer;
      },
      latest: async (space, fresh) => {
        const held = cache.getQueryData<Snapshot>(boardKey(openRef.current));
        if (!fresh && held?.space.id === space) return held;
        return fetchSnapshot(space, new AbortController().signal);
      },
      // Only the open workspace's answers are shown; work of another one never switches to it.
      installed: (snapshot) => {
        if (cache.getQueryData<Snapshot>(boardKey(openRef.current))?.space.id === snapshot.space.id) void install(snapshot);
      },
      exclusive: async (round) => {
        if (savingRef.current) return false;
        savingRef.current = true;
        try {
          await cache.cancelQueries({ queryKey: boardKey(openRef.current), exact: true });
          return await round();
        } finally {
          savingRef.current = false;
        }
      },
      ended: (end: FlushEnd) => {
        if (end === "offline") reach.set(false);
        if (end === "signed-out") setSignedOut(true);
      },
    },
    query.data,
  );
  const outboxRef = useRef(outbox);
  useLayoutEffect(() => {
    outboxRef.current = outbox;
  });

  const save = useCallback(
    async (action: SaveAction, body: ActionBody = {}, options: SaveOptions = {}): Promise<unknown> => {
      const box = outboxRef.current;
      const shown = box.shown;
      const change = box.enabled && shown ? changeOf(action, body, shown, options.base) : null;
      /** `behind`: kept behind other work while the server answers, so a round of sending may take it at once. */
      const keep = async (requestId: string, behind: boolean) => {
        const entry = await box.queue(change!, shown!.space.id, requestId, options.replaces);
        // While no server answers the next fetch or reconnection sends it; no try of its own meanwhile.
        if (behind && reach.current()) box.flush();
        const held = cache.getQueryData<Snapshot>(boardKey(openRef.current)) ?? shown!;
        return markQueued(action, entry, applyOutbox(held, box.current()));
      };
      // Work that waits behind other work keeps its place; anything else is tried first, even
      // while "Offline" shows: the server may be back, and it has the last word.
      if (change && mustQueue(box.current(), taskOfChange(change), options.replaces)) return keep(newRequestId(), true);

      if (savingRef.current) throw new Error(SAVE_RUNNING);
      savingRef.current = true;
      setSaving(true);
      const requestId = newRequestId();
      try {
        // A fetch already on its way may answer with data older than this save's.
        const openKey = boardKey(openRef.current);
        await cache.cancelQueries({ queryKey: openKey, exact: true });
        const spaceId = cache.getQueryData<Snapshot>(openKey)?.space.id;
        const prepared = spaceId === undefined ? body : prepareSaveBody(body, spaceId);
        // A malformed snapshot fails here, as the save's own error.
        const answer = readAnswer(action, await sendAction(action, prepared, true, { requestId }), "save");
        reach.set(true);
        if (options.replaces !== undefined) await box.settle(options.replaces, answer);
        if (action === "logout") {
          resetSession();
          setSignedOut(true);
        } else if (isSnapshotAnswer(answer)) {
          await install(answer as Snapshot);
        }
        return answer;
      } catch (failure) {
        if (isNoAnswer(failure)) reach.set(false);
        if (change && isNoAnswer(failure)) return keep(requestId, false);
        if (needsSignIn(failure)) setSignedOut(true);
        throw failure;
      } finally {
        savingRef.current = false;
        setSaving(false);
      }
    },
    [cache, reach, resetSession, install],
  ) as Save;

  useKeptWorkspace(keeper, cache, openId, query.data, query.error, resets);
  useLiveChannel(cache, subscribe, openId, query.data);

  // A successful fetch (above), or the server answering again, sends what waits.
  const flush = outbox.flush;
  useLayoutEffect(() => {
    flushRef.current = flush;
  });
  useEffect(() => {
    if (reached) flush();
  }, [reached, flush]);
  // Back from no answer: the failed fetch's error goes as soon as a fetch succeeds.
  const wasReached = useRef(reached);
  useEffect(() => {
    if (reached && !wasReached.current && query.error) void cache.invalidateQueries({ queryKey: boardKey(openRef.current), exact: true });
    wasReached.current = reached;
  }, [reached, query.error, cache]);

  const forgetAccount = useCallback(async () => {
    if (account) await keeper.store.forgetAccount(account);
  }, [keeper, account]);

  const screen = chooseScreen({ signedOut, hasData: query.data !== undefined, error: query.error });
  const view = useMemo<OutboxView>(
    () => ({ entries: outbox.entries, marks: outbox.marks, sending: outbox.sending, sendNow: outbox.sendNow, discard: outbox.discard }),
    [outbox.entries, outbox.marks, outbox.sending, outbox.sendNow, outbox.discard],
  );
  return {
    screen,
    data: outbox.shown,
    save,
    busy: saving,
    offline: (screen.kind === "workspace" && screen.offline) || !reached,
    outbox: view,
    resetSession,
    forgetAccount,
  };
}

/**
 * Keeps a live subscription for the cached workspace while its snapshot names
 * a live key. A change report refetches at once, abandoning a running fetch;
 * a disabled entry (after a 401) fetches nothing.
 */
function useLiveChannel(cache: QueryClient, subscribe: Subscribe | undefined, openId: number, data: Snapshot | undefined) {
  const liveKey = data?.realtime ?? null;
  const spaceId = data?.space.id;
  useEffect(() => {
    if (!subscribe || liveKey === null || spaceId === undefined) return;
    let ended = false;
    let stop: (() => void) | undefined;
    const onChange = () => {
      void cache.invalidateQueries({ queryKey: boardKey(openId), exact: true }, { cancelRefetch: true });
    };
    // The live channel only shortens delays; when it cannot start, polling carries on.
    Promise.resolve()
      .then(() => subscribe(spaceId, liveKey, onChange))
      .then(
        (end) => (ended ? end() : (stop = end)),
        () => undefined,
      );
    return () => {
      ended = true;
      stop?.();
    };
  }, [cache, subscribe, openId, liveKey, spaceId]);
}
