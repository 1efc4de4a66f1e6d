import { createContext, useContext } from "react";
import type { ShellApi } from "./useShellState";

export const ShellContext = createContext<ShellApi | null>(null);

/** The workspace screen's state and operations, for the views and dialogs inside it. */
export function useShell(): ShellApi {
  const shell = useContext(ShellContext);
  if (!shell) throw new Error("useShell is used outside the workspace screen.");
  return shell;
}
