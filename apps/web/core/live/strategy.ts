import { attemptLimit } from "./address";

// The shapes of pusher-js's connection strategies (src/core/strategies): a
// strategy starts attempts and calls back once with a finished handshake.
export interface Handshake {
  action: string;
}
export type StrategyCallback = (error: unknown, handshake?: Handshake) => void;
export interface StrategyRunner {
  abort(): void;
  forceMinPriority(priority: number): void;
}
export interface Strategy {
  isSupported(): boolean;
  connect(minPriority: number, callback: StrategyCallback): StrategyRunner;
}

/**
 * Attempts over one transport without end. An attempt that has not finished
 * its handshake when its limit ends is abandoned and the next one begins; one
 * that fails early still waits for its limit. A handshake that was not
 * accepted (no `activity_timeout`, or not a handshake at all) counts as a
 * failed attempt: pusher-js would otherwise keep waiting on it for good.
 * Handshakes that end in a close code go up to the connection manager, which
 * acts on the code.
 */
export function retryingStrategy(transport: Strategy): Strategy {
  return {
    isSupported: () => transport.isSupported(),
    connect(minPriority, callback) {
      let attempt = 0;
      let runner: StrategyRunner | null = null;
      let limit: ReturnType<typeof setTimeout> | undefined;
      let finished = false;

      const start = () => {
        limit = setTimeout(() => {
          runner?.abort();
          start();
        }, attemptLimit(attempt++));
        runner = transport.connect(minPriority, (error, handshake) => {
          if (finished || error || !handshake || handshake.action === "error") return;
          finished = true;
          clearTimeout(limit);
          callback(null, handshake);
        });
      };
      start();

      return {
        abort() {
          finished = true;
          clearTimeout(limit);
          runner?.abort();
        },
        forceMinPriority: () => undefined,
      };
    },
  };
}
