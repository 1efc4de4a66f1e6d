import { useSyncExternalStore } from "react";
import { DEFAULT_VIEW, type View } from "../../core/records";

// Lives as long as the page, so the chosen view survives a change of workspace
// (which rebuilds the screen) but not a restart.
let current: View = DEFAULT_VIEW;
const listeners = new Set<() => void>();

export function setView(view: View): void {
  if (view === current) return;
  current = view;
  for (const listener of listeners) listener();
}

export function useView(): View {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    () => current,
  );
}
