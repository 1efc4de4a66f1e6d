export { WorkspaceScreen } from "./WorkspaceScreen";
export { useArrangement, useDialog, useDraft, useScope, useShellActions, useToasts, useWorkspace } from "./context";
export type { Arrangement, DialogView, ScopeView, ShellActions, TaskDraft, Toasts, Workspace } from "./context";
export { useView } from "./viewStore";
export { GitHubIcon, GitLabIcon, ProviderIcon } from "./brand";
export { DIALOGS, dialogTitle, type DialogName } from "./dialogs";
export type { Screens, ViewProps } from "./screens";
export type { FeedEntry, Member, Project, RunAction, RunSave, Save, SaveBody, Snapshot, Space, Task, WorkspaceProps } from "./types";
