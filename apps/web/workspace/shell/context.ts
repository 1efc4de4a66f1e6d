import { createContext, useContext, type Dispatch, type RefObject, type SetStateAction } from "react";
import type { Status, View } from "../../core/records";
import type { OutboxEntry } from "../../core/offline";
import type { EditSession } from "../tasks/editSession";
import type { Permissions } from "../tasks/roles";
import type { Scope } from "../tasks/scope";
import type { Sort } from "../tasks/visibleTasks";
import type { DialogName } from "./dialogs";
import type { Popover } from "./useLayout";
import type { Project, RunAction, Task, WorkspaceProps } from "./types";

// The workspace screen's state in slices by what changes together, each in a
// context of its own: a view or dialog re-renders only when a slice it reads
// changes. The operations never change while the screen lives.

/** The snapshot and what the user may do with it. */
export interface Workspace extends WorkspaceProps, Permissions {
  role: string;
  /** A save of the session or of the task dialog runs. */
  inFlight: boolean;
}

/** Which tasks the views show: the scope, the search, the filters and the sort. */
export interface ScopeView {
  scope: Scope;
  scopeProject: Project | undefined;
  scopeTitle: string;
  search: string;
  priority: string;
  assignee: string;
  sort: Sort;
  /** The tasks after scope, filters, search and sort; every view renders these. */
  visible: Task[];
}

/** The open dialog and the picks that belong to it. */
export interface DialogView {
  dialog: DialogName | "";
  /** An avatar picked in Settings but not saved yet; opening any dialog drops it. */
  avatarChoice: string | null;
  /** The repository picked for "Link GitHub"; kept only while that dialog stays open. */
  githubRepo: unknown;
  /** The last workspace invitation code created in the Team dialog. */
  inviteCode: string;
  /** The member picked with "Remove", for the "Remove member" dialog. */
  memberToRemove: number | null;
  /** The workspace picked with "Delete" or "Leave", for the dialog that confirms it. */
  spaceToRemove: number | null;
}

/** The task the preview shows or the editor works on, its pending files and its save. */
export interface TaskDraft {
  working: Task;
  pendingFiles: readonly File[];
  taskSaving: boolean;
  /** Where the editor's work began, and what it does again or settles. */
  editing: EditSession;
}

/** The toast's notice, which fades on its own, and the error, which stays until dismissed. */
export interface Toasts {
  notice: string;
  error: string;
}

/** The screen's own arrangement. */
export interface Arrangement {
  popover: Popover;
  shownMonth: Date;
  sidebarCollapsed: boolean;
  navExpanded: boolean;
  stars: number[];
  /** A task just created, for the view to scroll to and highlight once. */
  freshTask: number | null;
}

export interface ShellActions {
  /** Another scope, with the search, filters and sort reset and any dialog closed. */
  chooseScope(scope: Scope): void;
  setSearch(text: string): void;
  setPriority(priority: string): void;
  setAssignee(assignee: string): void;
  setSort(sort: Sort): void;
  /** Clears the priority and assignee filters and closes the popover. */
  clearFilters(): void;
  openDialog(name: DialogName | ""): void;
  /** A click on a task, with the click count the platform reported (0 for the keyboard). */
  openTask(task: Task, clickCount: number): void;
  cancelPendingClick(): void;
  /** Opens the editor on a task; `session` says where the work began when it is not the task itself. */
  openEditor(task: Task, session?: EditSession): void;
  newTask(status?: Status, due?: string | null): void;
  runAction: RunAction;
  setWorking: Dispatch<SetStateAction<Task>>;
  setPendingFiles: Dispatch<SetStateAction<readonly File[]>>;
  setTaskSaving(saving: boolean): void;
  updateEditing(update: (session: EditSession) => EditSession): void;
  /** Opens a stopped waiting change for the person to change and save again. */
  editEntry(entry: OutboxEntry): void;
  setAvatarChoice(seed: string | null): void;
  setGithubRepo(repo: unknown): void;
  setInviteCode(code: string): void;
  setMemberToRemove(id: number | null): void;
  setSpaceToRemove(id: number | null): void;
  setError(message: string): void;
  setNotice(text: string): void;
  clearToast(): void;
  togglePopover(which: Exclude<Popover, "">): void;
  closePopover(): void;
  setShownMonth(date: Date): void;
  toggleSidebar(): void;
  setNavExpanded(expanded: boolean): void;
  toggleStar(projectId: number): void;
  setFreshTask(taskId: number | null): void;
  setView(view: View): void;
  searchRef: RefObject<HTMLInputElement | null>;
}

export const WorkspaceContext = createContext<Workspace | null>(null);
export const ScopeContext = createContext<ScopeView | null>(null);
export const DialogContext = createContext<DialogView | null>(null);
export const DraftContext = createContext<TaskDraft | null>(null);
export const ToastContext = createContext<Toasts | null>(null);
export const ArrangementContext = createContext<Arrangement | null>(null);
export const ActionsContext = createContext<ShellActions | null>(null);

function inScreen<T>(value: T | null): T {
  if (value === null) throw new Error("The workspace screen's state is read outside the screen.");
  return value;
}

/** The snapshot, the save, the flags and the user's permissions. */
export const useWorkspace = (): Workspace => inScreen(useContext(WorkspaceContext));
/** The scope, search, filters, sort and the visible tasks. */
export const useScope = (): ScopeView => inScreen(useContext(ScopeContext));
/** The open dialog and its picks. */
export const useDialog = (): DialogView => inScreen(useContext(DialogContext));
/** The working copy of the preview or editor. */
export const useDraft = (): TaskDraft => inScreen(useContext(DraftContext));
export const useToasts = (): Toasts => inScreen(useContext(ToastContext));
export const useArrangement = (): Arrangement => inScreen(useContext(ArrangementContext));
/** The screen's operations: one object while the screen lives. */
export const useShellActions = (): ShellActions => inScreen(useContext(ActionsContext));
