import { useEffect } from "react";
import type { ShellApi } from "./useShellState";

function isTextField(target: EventTarget | null): boolean {
  return target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement;
}

/** The window-wide shortcuts: Escape, Ctrl/Cmd+K and "n". The preview handles its own keys. */
export function useShellKeys(shell: ShellApi): void {
  const { dialog, taskSaving, isViewer, openDialog, newTask, searchRef } = shell;
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (dialog === "Preview") return;
      if (event.key === "Escape") {
        if (!taskSaving) openDialog("");
      } else if (event.key === "k" && (event.ctrlKey || event.metaKey)) {
        // The description editor claims the chord for its link bar by preventing the default.
        if (event.defaultPrevented) return;
        event.preventDefault();
        searchRef.current?.focus();
      } else if (event.key === "n" && dialog === "" && !isViewer && !isTextField(event.target)) {
        event.preventDefault();
        newTask();
      }
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  });
}
