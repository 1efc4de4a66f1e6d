import { useMemo } from "react";
import { accountKey, draftKey } from "../offline";
import type { Snapshot } from "../records";
import type { Keeper } from "./keeper";
import type { Drafts } from "./types";

/** The drafts of the shown workspace's account; kept on disk, or in memory in a window that keeps nothing. */
export function useDrafts(keeper: Keeper, shown: Snapshot | undefined): Drafts {
  const account = shown ? accountKey(keeper.origin(), shown) : "";
  const space = shown?.space.id ?? 0;
  const { store } = keeper;
  return useMemo(() => {
    const key = (taskId: number) => draftKey(account, space, taskId);
    return {
      read: (taskId) => (account === "" ? Promise.resolve(undefined) : store.draft(key(taskId))),
      keep: async (taskId, working, base, files) => {
        if (account !== "") await store.putDraft({ key: key(taskId), account, working, base, files: [...files], savedAt: Date.now() });
      },
      drop: (taskId) => store.removeDraft(key(taskId)),
    };
  }, [store, account, space]);
}
