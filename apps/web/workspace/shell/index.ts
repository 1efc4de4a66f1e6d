export { WorkspaceScreen } from "./WorkspaceScreen";
export { useShell } from "./ShellContext";
export type { ShellApi } from "./useShellState";
export { GitHubIcon, GitLabIcon, ProviderIcon } from "./brand";
export { DIALOGS, dialogTitle, type DialogName } from "./dialogs";
export type { Screens, ViewProps } from "./screens";
export type { FeedEntry, Member, Project, RunAction, RunSave, Save, SaveBody, Snapshot, Space, Task, WorkspaceProps } from "./types";
