import { useSyncExternalStore } from "react";

/**
 * Whether the server was reached by the last request that went to it. Set as
 * soon as a request finds no server, and back as soon as one gets an answer:
 * "Offline" does not wait for the next refresh.
 */
export interface Reach {
  current(): boolean;
  set(reached: boolean): void;
  subscribe(listener: () => void): () => void;
}

export function createReach(): Reach {
  let reached = true;
  const listeners = new Set<() => void>();
  return {
    current: () => reached,
    set(next) {
      if (next === reached) return;
      reached = next;
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}

export function useReached(reach: Reach): boolean {
  return useSyncExternalStore(reach.subscribe, reach.current);
}
