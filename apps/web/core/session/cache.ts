import { QueryClient } from "@tanstack/react-query";

/** How often the open workspace is fetched again while nothing else happens. */
export const REFRESH_PERIOD_MS = 12_000;

/** How long a workspace that is no longer open stays cached. */
export const UNUSED_ENTRY_MS = 5 * 60_000;

export type BoardKey = readonly ["board", number];

export function boardKey(spaceId: number): BoardKey {
  return ["board", spaceId];
}

/**
 * The page's one snapshot cache. Snapshots are never fresh, so every trigger
 * fetches; failures are not retried, the next trigger tries again.
 */
export function createSnapshotCache(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        retry: false,
        staleTime: 0,
        gcTime: UNUSED_ENTRY_MS,
        networkMode: "online",
        refetchOnWindowFocus: true,
        refetchOnReconnect: true,
        refetchIntervalInBackground: false,
      },
      mutations: { retry: false },
    },
  });
}
