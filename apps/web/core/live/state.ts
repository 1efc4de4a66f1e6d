export type LiveState = "initialized" | "connecting" | "connected" | "unavailable" | "disconnected";

/** How long the client may be without a connection before it counts as unavailable. */
export const UNAVAILABLE_AFTER_MS = 10_000;

/**
 * The connection state as this client reports it. pusher-js starts its own
 * unavailable timer only when the next attempt begins, a second after an
 * established connection was lost, and calls itself connected meanwhile; here
 * the ten seconds run from the moment the connection is gone.
 */
export interface StateTracker {
  current(): LiveState;
  /** pusher-js changed state. */
  follow(state: string): void;
  /** An established connection closed and another one will be tried. */
  lost(): void;
  stop(): void;
}

export function stateTracker(): StateTracker {
  let state: LiveState = "initialized";
  let timer: ReturnType<typeof setTimeout> | undefined;

  const settle = (next: LiveState) => {
    clearTimeout(timer);
    state = next;
  };
  const waiting = () => {
    if (state === "connecting" || state === "unavailable") return;
    settle("connecting");
    timer = setTimeout(() => (state = "unavailable"), UNAVAILABLE_AFTER_MS);
  };

  return {
    current: () => state,
    follow(next) {
      if (state === "disconnected") return;
      if (next === "connecting") waiting();
      else if (next === "connected") settle("connected");
      else if (next === "disconnected" || next === "failed") settle("disconnected");
    },
    lost: () => {
      if (state === "connected") waiting();
    },
    stop: () => settle("disconnected"),
  };
}
