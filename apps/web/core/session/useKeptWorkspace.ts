import type { QueryClient } from "@tanstack/react-query";
import { useDeferredValue, useEffect, useRef } from "react";
import { accountKey } from "../offline";
import { answerOf, decodeSnapshotInSlices, type Snapshot } from "../records";
import { AnswerBytes, answerBytes, isNoAnswer, rememberSource } from "../transport";
import { nextTask, whenIdle } from "../turns";
import { boardKey } from "./cache";
import type { Keeper } from "./keeper";

/** The snapshot as the bytes it was read from; one made here (a test's) is written out. */
function bytesOf(snapshot: Snapshot): Uint8Array {
  const answer = answerOf(snapshot);
  return (answer && answerBytes(answer)) ?? new TextEncoder().encode(JSON.stringify(snapshot));
}

/** The kept bytes read back, checked as strictly as an answer; damaged ones are no workspace. */
async function readKept(bytes: Uint8Array): Promise<Snapshot | undefined> {
  try {
    const answer: unknown = JSON.parse(new TextDecoder().decode(bytes));
    if (typeof answer === "object" && answer !== null) rememberSource(answer, new AnswerBytes([bytes]));
    return await decodeSnapshotInSlices(answer, nextTask);
  } catch {
    return undefined;
  }
}

/**
 * Keeps the open workspace's last snapshot on disk for the session that
 * fetched it, and brings it back when a start finds no server: the workspace
 * then shows, offline, instead of the holding screen. The kept snapshot is
 * named by the stored session's tag, so another account's session never finds it.
 */
export function useKeptWorkspace(keeper: Keeper, cache: QueryClient, openId: number, data: Snapshot | undefined, error: unknown, resets: number) {
  const { store } = keeper;
  // Deferred as the screen's snapshot is (it is drawn in the background), so the write
  // waits until the workspace it keeps is on screen, and then for an idle moment.
  const shown = useDeferredValue(data);
  useEffect(() => {
    if (!shown || !store.durable) return;
    let current = true;
    const cancel = whenIdle(() => {
      void keeper.sessionTag().then((tag) => {
        if (!current || tag === "") return;
        return store.keepWorkspace({ account: accountKey(keeper.origin(), shown), tag, answer: bytesOf(shown), keptAt: Date.now() });
      });
    });
    return () => {
      current = false;
      cancel();
    };
  }, [keeper, store, shown]);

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
      const snapshot = await readKept(kept.answer);
      if (!snapshot || generation.current !== asked) return;
      if (openId !== 0 && snapshot.space.id !== openId) return;
      if (cache.getQueryData(boardKey(openId)) !== undefined) return;
      cache.setQueryData(boardKey(openId), snapshot);
    });
  }, [keeper, store, cache, openId, lacking]);
}
