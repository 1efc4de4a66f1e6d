import type { QueryClient } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import { accountKey } from "../offline";
import type { Snapshot } from "../records";
import { isNoAnswer } from "../transport";
import { boardKey } from "./cache";
import type { Keeper } from "./keeper";

/**
 * Keeps the open workspace's last snapshot on disk for the session that
 * fetched it, and brings it back when a start finds no server: the workspace
 * then shows, offline, instead of the holding screen. The kept snapshot is
 * named by the stored session's tag, so another account's session never finds it.
 */
export function useKeptWorkspace(keeper: Keeper, cache: QueryClient, openId: number, data: Snapshot | undefined, error: unknown, resets: number) {
  const { store } = keeper;
  useEffect(() => {
    if (!data || !store.durable) return;
    let current = true;
    void keeper.sessionTag().then((tag) => {
      if (!current || tag === "") return;
      return store.keepWorkspace({ account: accountKey(keeper.origin(), data), tag, snapshot: data, keptAt: Date.now() });
    });
    return () => {
      current = false;
    };
  }, [keeper, store, data]);

  // A reset since the look began makes its finding stale.
  const generation = useRef(resets);
  useEffect(() => {
    generation.current = resets;
  }, [resets]);
  const lacking = data === undefined && isNoAnswer(error);
  useEffect(() => {
    if (!lacking || !store.durable) return;
    const asked = generation.current;
    void keeper.sessionTag().then(async (tag) => {
      const kept = await store.keptWorkspace(tag);
      if (!kept || generation.current !== asked) return;
      if (openId !== 0 && kept.snapshot.space.id !== openId) return;
      if (cache.getQueryData(boardKey(openId)) !== undefined) return;
      cache.setQueryData(boardKey(openId), kept.snapshot);
    });
  }, [keeper, store, cache, openId, lacking]);
}
