import { useEffect } from "react";
import type { ShellActions } from "./context";
import type { DialogName } from "./dialogs";

function isTextField(target: EventTarget | null): boolean {
  return target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement;
}

interface KeyState {
  dialog: DialogName | "";
  taskSaving: boolean;
  isViewer: boolean;
  actions: ShellActions;
}

/** The window-wide shortcuts: Escape, Ctrl/Cmd+K and "n". The preview handles its own keys. */
export function useShellKeys({ dialog, taskSaving, isViewer, actions }: KeyState): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (dialog === "Preview") return;
      if (event.key === "Escape") {
        if (!taskSaving) actions.openDialog("");
      } else if (event.key === "k" && (event.ctrlKey || event.metaKey)) {
        // The description editor claims the chord for its link bar by preventing the default.
        if (event.defaultPrevented) return;
        event.preventDefault();
        actions.searchRef.current?.focus();
      } else if (event.key === "n" && dialog === "" && !isViewer && !isTextField(event.target)) {
        event.preventDefault();
        actions.newTask();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [dialog, taskSaving, isViewer, actions]);
}
