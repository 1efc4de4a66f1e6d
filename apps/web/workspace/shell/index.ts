export { WorkspaceScreen } from "./WorkspaceScreen";
export { useShell } from "./ShellContext";
export type { ShellApi } from "./useShellState";
export { GitHubIcon, GitLabIcon, ProviderIcon } from "./brand";
export { DIALOGS, type DialogName } from "./dialogs";
export { dialogContents, viewComponents, type ViewProps } from "./plugins";
export type { WorkspaceProps } from "./types";
