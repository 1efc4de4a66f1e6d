import { useQuery, useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useRef, useState } from "react";
import { prepareSaveBody, readAnswer, type SaveAction } from "../actions";
import { isSnapshotAnswer, type Snapshot } from "../records";
import { sendAction, type ActionBody } from "../transport";
import { REFRESH_PERIOD_MS, boardKey } from "./cache";
import { fetchSnapshot } from "./fetchSnapshot";
import { needsSignIn } from "./failures";
import { chooseScreen, type ScreenChoice } from "./screen";
import { forgetSessionChoices, readOpenSpace, writeOpenSpace } from "./storage";
import type { Save, Subscribe } from "./types";

export const SAVE_RUNNING = "Another update is being saved.";

export interface Session {
  screen: ScreenChoice;
  data: Snapshot | undefined;
  save: Save;
  busy: boolean;
  resetSession: () => void;
}

function resetBoards(cache: QueryClient): void {
  for (const query of cache.getQueryCache().findAll({ queryKey: ["board"] })) query.reset();
}

/** The workspace session: which workspace is open, its snapshot, the save and the reset. */
export function useSession(subscribe?: Subscribe): Session {
  const cache = useQueryClient();
  const [openId, setOpenId] = useState(readOpenSpace);
  const [saving, setSaving] = useState(false);
  const [signedOut, setSignedOut] = useState(false);
  const [resets, setResets] = useState(0);
  // Refs give the save the values of this instant, not of the render that created it.
  const openRef = useRef(openId);
  const savingRef = useRef(false);

  const key = boardKey(openId);
  // A 401 disables the entry until a reset. Passed as a plain boolean so the
  // cache notices the change and stops its period.
  const enabled = !signedOut && !needsSignIn(cache.getQueryState(key)?.error);
  const query = useQuery({
    queryKey: key,
    queryFn: ({ signal }) => fetchSnapshot(openId, signal),
    enabled,
    refetchInterval: saving ? false : REFRESH_PERIOD_MS,
  });

  const open = useCallback((id: number) => {
    openRef.current = id;
    setOpenId(id);
  }, []);

  const resetSession = useCallback(() => {
    forgetSessionChoices();
    resetBoards(cache);
    open(0);
    setSignedOut(false);
    setResets((count) => count + 1);
  }, [cache, open]);

  // After a reset the entry in use is fetched at once, also when it is the one
  // that was open already. Declared after useQuery so the cache already
  // observes the entry of this render.
  useEffect(() => {
    if (resets === 0) return;
    void cache.refetchQueries({ queryKey: boardKey(openId), exact: true, type: "active" });
    // Only a reset triggers this; a change of workspace fetches by itself.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [resets]);

  const save = useCallback(
    async (action: SaveAction, body: ActionBody = {}): Promise<unknown> => {
      if (savingRef.current) throw new Error(SAVE_RUNNING);
      savingRef.current = true;
      setSaving(true);
      try {
        // A fetch already on its way may answer with data older than this save's.
        const openKey = boardKey(openRef.current);
        await cache.cancelQueries({ queryKey: openKey, exact: true });
        const spaceId = cache.getQueryData<Snapshot>(openKey)?.space.id;
        const prepared = spaceId === undefined ? body : prepareSaveBody(body, spaceId);
        // A malformed snapshot fails here, as the save's own error.
        const answer = readAnswer(action, await sendAction(action, prepared), "save");
        if (action === "logout") {
          resetSession();
          setSignedOut(true);
        } else if (isSnapshotAnswer(answer)) {
          const snapshot = answer as Snapshot;
          const id = snapshot.space.id;
          // A fetch started while the save ran must not replace its answer either.
          await cache.cancelQueries({ queryKey: boardKey(openRef.current), exact: true });
          writeOpenSpace(id);
          cache.setQueryData(boardKey(id), snapshot);
          open(id);
        }
        return answer;
      } catch (failure) {
        if (needsSignIn(failure)) setSignedOut(true);
        throw failure;
      } finally {
        savingRef.current = false;
        setSaving(false);
      }
    },
    [cache, open, resetSession],
  ) as Save;

  useLiveChannel(cache, subscribe, openId, query.data);

  const screen = chooseScreen({ signedOut, hasData: query.data !== undefined, error: query.error });
  return { screen, data: query.data, save, busy: saving, resetSession };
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
