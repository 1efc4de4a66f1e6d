import { keepsDataOnDisk } from "../host";
import { indexedStore, memoryStore, type OfflineStore } from "../offline";
import { deviceApiOrigin, onReach, sessionTag, type ReachListener } from "../transport";

/** What the controller needs to keep a person's work: the store, and who the session is. */
export interface Keeper {
  store: OfflineStore;
  /** The digest of the stored session's refresh token; "" while there is none. */
  sessionTag(): Promise<string>;
  /** The server the kept data belongs to. */
  origin(): string;
  /** Hears whether each request of the page reached the server. */
  onReach(listener: ReachListener): () => void;
}

function originOrNone(): string {
  try {
    return deviceApiOrigin();
  } catch {
    return "";
  }
}

/** On disk, unless this window's web view profile ends with it: then in memory, and no outbox. */
export function pageKeeper(): Keeper {
  return { store: keepsDataOnDisk() ? indexedStore() : memoryStore(), sessionTag, origin: originOrNone, onReach };
}
