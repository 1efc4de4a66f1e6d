import { useSyncExternalStore } from "react";

/** The local storage key of the "Desktop notifications" switch: "0" off, anything else on. */
export const NOTIFY_KEY = "cq-notify";

const listeners = new Set<() => void>();
/** The switch for this page alone, when the storage refused to keep it. */
let unstored: boolean | null = null;

/** On unless the person turned it off; an unreadable storage reads as on. */
export function readNotify(storage: Storage = localStorage): boolean {
  if (unstored !== null) return unstored;
  try {
    return storage.getItem(NOTIFY_KEY) !== "0";
  } catch {
    return true;
  }
}

/** Stores the switch; a full or blocked storage keeps it for this page only. */
export function writeNotify(on: boolean, storage: Storage = localStorage): void {
  try {
    storage.setItem(NOTIFY_KEY, on ? "1" : "0");
    unstored = null;
  } catch {
    unstored = on;
  }
  for (const listener of listeners) listener();
}

function subscribe(listener: () => void): () => void {
  listeners.add(listener);
  // Another window of the app changed it.
  const onStorage = (event: StorageEvent) => {
    if (event.key === NOTIFY_KEY || event.key === null) listener();
  };
  window.addEventListener("storage", onStorage);
  return () => {
    listeners.delete(listener);
    window.removeEventListener("storage", onStorage);
  };
}

/** The switch as it stands, following changes from this window and others. */
export function useNotifyPreference(): boolean {
  return useSyncExternalStore(subscribe, () => readNotify());
}
