import { focusManager, onlineManager } from "@tanstack/react-query";

/** A signal the controller listens to; `watch` returns the function that stops listening. */
export interface Signal {
  current(): boolean;
  watch(listener: (value: boolean) => void): () => void;
}

/**
 * What the controller observes of the page. Injected so that tests drive
 * visibility and the network by hand, the way TanStack Query lets its
 * focusManager and onlineManager be driven.
 */
export interface SessionEnvironment {
  /** True while the page is visible. */
  visible: Signal;
  /** False once the web view has reported the network lost, true again when it is back. */
  online: Signal;
}

function documentVisibility(): Signal {
  const visible = () => document.visibilityState !== "hidden";
  return {
    current: visible,
    watch(listener) {
      const onChange = () => listener(visible());
      document.addEventListener("visibilitychange", onChange);
      return () => document.removeEventListener("visibilitychange", onChange);
    },
  };
}

// navigator.onLine is only a hint and is false in some sandboxes, so the
// network counts as present until an "offline" event says otherwise.
function networkEvents(): Signal {
  let online = true;
  return {
    current: () => online,
    watch(listener) {
      const up = () => listener((online = true));
      const down = () => listener((online = false));
      window.addEventListener("online", up);
      window.addEventListener("offline", down);
      return () => {
        window.removeEventListener("online", up);
        window.removeEventListener("offline", down);
      };
    },
  };
}

export function browserEnvironment(): SessionEnvironment {
  return { visible: documentVisibility(), online: networkEvents() };
}

/**
 * Hands the environment to the snapshot cache: a periodic tick while hidden
 * sends nothing, becoming visible refetches, and a due fetch waits while the
 * network is lost and goes out when it is back.
 */
export function installEnvironment(env: SessionEnvironment): () => void {
  focusManager.setFocused(env.visible.current());
  onlineManager.setOnline(env.online.current());
  focusManager.setEventListener((setFocused) => env.visible.watch((visible) => setFocused(visible)));
  onlineManager.setEventListener((setOnline) => env.online.watch((online) => setOnline(online)));
  return () => {
    focusManager.setEventListener(() => undefined);
    onlineManager.setEventListener(() => undefined);
  };
}
