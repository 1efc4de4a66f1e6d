import { useEffect, useMemo, useRef, useState, type Dispatch, type RefObject, type SetStateAction } from "react";
import { taskTemplate, type Status, type View } from "../../core/records";
import { messageOf } from "../../core/session";
import { ALL_TASKS, MY_TASKS, initialScope, isProjectScope, type Scope } from "../tasks/scope";
import { EMPTY_QUERY, visibleTasks, type Sort } from "../tasks/visibleTasks";
import type { DialogName } from "./dialogs";
import { newTaskFor } from "../tasks/newTask";
import { permissionsFor, type Permissions } from "../tasks/roles";
import { readStars, toggleStar as toggled, writeStars } from "./stars";
import type { Project, RunAction, RunSave, SaveBody, Task, WorkspaceProps } from "./types";
import { setView, useView } from "./viewStore";
import { useDialogMemory, type DialogMemory } from "./useDialogMemory";

/** How long a single click waits for a second one before it opens the preview. */
export const CLICK_DELAY_MS = 300;
/** How long a notice stays in the toast. */
export const NOTICE_MS = 2900;
const FALLBACK_ERROR = "Unable to save changes.";

export type Popover = "" | "filter" | "sort";

export interface ShellApi extends WorkspaceProps, Permissions, DialogMemory {
  role: string;
  scope: Scope;
  scopeProject: Project | undefined;
  scopeTitle: string;
  chooseScope(scope: Scope): void;
  view: View;
  setView(view: View): void;
  search: string;
  setSearch(text: string): void;
  priority: string;
  setPriority(priority: string): void;
  assignee: string;
  setAssignee(assignee: string): void;
  sort: Sort;
  setSort(sort: Sort): void;
  clearFilters(): void;
  /** The tasks after scope, filters, search and sort; every view renders these. */
  visible: Task[];
  popover: Popover;
  togglePopover(which: Exclude<Popover, "">): void;
  closePopover(): void;
  dialog: DialogName | "";
  openDialog(name: DialogName | ""): void;
  openTask(task: Task, clickCount: number): void;
  openEditor(task: Task): void;
  newTask(status?: Status, due?: string | null): void;
  cancelPendingClick(): void;
  runAction: RunAction;
  inFlight: boolean;
  taskSaving: boolean;
  setTaskSaving(saving: boolean): void;
  working: Task;
  setWorking: Dispatch<SetStateAction<Task>>;
  pendingFiles: readonly File[];
  setPendingFiles: Dispatch<SetStateAction<readonly File[]>>;
  error: string;
  setError(message: string): void;
  notice: string;
  setNotice(text: string): void;
  clearToast(): void;
  shownMonth: Date;
  setShownMonth(date: Date): void;
  sidebarCollapsed: boolean;
  toggleSidebar(): void;
  navExpanded: boolean;
  setNavExpanded(expanded: boolean): void;
  stars: number[];
  toggleStar(projectId: number): void;
  /** An avatar picked in Settings but not saved yet; opening any dialog drops it. */
  avatarChoice: string | null;
  setAvatarChoice(seed: string | null): void;
  /** The repository picked for "Link GitHub"; kept only while that dialog stays open. */
  githubRepo: unknown;
  setGithubRepo(repo: unknown): void;
  searchRef: RefObject<HTMLInputElement | null>;
}

export function useShellState({ data, save, busy, offline }: WorkspaceProps): ShellApi {
  const spaceId = data.space.id;
  const role = data.space.role;
  const permissions = permissionsFor(role);
  const view = useView();
  const memory = useDialogMemory();

  const [scope, setScope] = useState<Scope>(() => initialScope(data.projects));
  const [search, setSearch] = useState(EMPTY_QUERY.search);
  const [priority, setPriority] = useState(EMPTY_QUERY.priority);
  const [assignee, setAssignee] = useState(EMPTY_QUERY.assignee);
  const [sort, setSort] = useState<Sort>(EMPTY_QUERY.sort);
  const [popover, setPopover] = useState<Popover>("");
  const [dialog, setDialog] = useState<DialogName | "">("");
  const [notice, setNotice] = useState("");
  const [error, setError] = useState("");
  const [shownMonth, setShownMonth] = useState(() => new Date());
  const [sidebarCollapsed, setSidebarCollapsed] = useState(false);
  const [navExpanded, setNavExpanded] = useState(false);
  const [stars, setStars] = useState(() => readStars(spaceId));
  const [working, setWorking] = useState<Task>(() => taskTemplate(null));
  const [pendingFiles, setPendingFiles] = useState<readonly File[]>([]);
  const [taskSaving, setTaskSaving] = useState(false);
  const [avatarChoice, setAvatarChoice] = useState<string | null>(null);
  const [githubRepo, setGithubRepo] = useState<unknown>(null);
  const pending = useRef<{ task: number; timer: ReturnType<typeof setTimeout> } | null>(null);
  const searchRef = useRef<HTMLInputElement | null>(null);

  const cancelPendingClick = () => {
    if (pending.current) clearTimeout(pending.current.timer);
    pending.current = null;
  };

  // Only state setters, so that scope repair may run it while rendering.
  const setDialogName = (name: DialogName | "") => {
    setPopover("");
    setNavExpanded(false);
    setError("");
    setAvatarChoice(null);
    if (name !== "Link GitHub") setGithubRepo(null);
    setDialog(name);
  };

  const openDialog = (name: DialogName | "") => {
    cancelPendingClick();
    setDialogName(name);
  };

  const resetScope = (next: Scope) => {
    setScope(next);
    setDialogName("");
    setSearch(EMPTY_QUERY.search);
    setPriority(EMPTY_QUERY.priority);
    setAssignee(EMPTY_QUERY.assignee);
    setSort(EMPTY_QUERY.sort);
  };

  const chooseScope = (next: Scope) => {
    cancelPendingClick();
    resetScope(next);
  };

  // Scope repair: a project that left the snapshot (deleted, or access lost) falls back
  // to the first remaining one. Adjusting during render avoids showing an empty scope.
  if (isProjectScope(scope) && !data.projects.some((p) => p.id === scope)) {
    resetScope(initialScope(data.projects));
  }

  const openPreview = (task: Task) => {
    setWorking(task);
    openDialog("Preview");
  };

  const openEditor = (task: Task) => {
    setWorking(structuredClone(task));
    setPendingFiles([]);
    openDialog("Task");
  };

  const openTask = (task: Task, clickCount: number) => {
    const repeat = clickCount > 0 && pending.current?.task === task.id;
    cancelPendingClick();
    if (repeat && !permissions.isViewer) return openEditor(task);
    if (clickCount === 0 || permissions.isViewer) return openPreview(task);
    pending.current = { task: task.id, timer: setTimeout(() => openPreview(task), CLICK_DELAY_MS) };
  };

  const newTask = (status: Status = "To Do", due: string | null = null) => openEditor(newTaskFor(data, scope, status, due));

  const runAction: RunAction = async (action, payload, onDone) => {
    setError("");
    let answer: unknown;
    try {
      answer = await (save as RunSave)(action, payload as SaveBody);
    } catch (failure) {
      setError(messageOf(failure, FALLBACK_ERROR));
      return;
    }
    if (onDone) return onDone(answer as never);
    openDialog("");
    setNotice(action === "delete" ? "Task deleted" : "Saved");
  };

  const toggleStar = (projectId: number) => {
    const next = toggled(stars, projectId);
    setStars(next);
    writeStars(spaceId, next);
  };

  // A new text restarts the timer; the same text set again keeps the running one.
  useEffect(() => {
    if (!notice) return;
    const timer = setTimeout(() => setNotice(""), NOTICE_MS);
    return () => clearTimeout(timer);
  }, [notice]);

  useEffect(() => () => cancelPendingClick(), []);

  const visible = useMemo(
    () => visibleTasks(data, { scope, priority, assignee, search, sort }),
    [data, scope, priority, assignee, search, sort],
  );

  const scopeProject = isProjectScope(scope) ? data.projects.find((p) => p.id === scope) : undefined;
  const scopeTitle = scopeProject?.name ?? (scope === ALL_TASKS ? ALL_TASKS : MY_TASKS);

  return {
    data,
    save,
    busy,
    offline,
    role,
    ...permissions,
    scope,
    scopeProject,
    scopeTitle,
    chooseScope,
    view,
    setView,
    search,
    setSearch,
    priority,
    setPriority,
    assignee,
    setAssignee,
    sort,
    setSort,
    clearFilters: () => {
      setPriority("");
      setAssignee("");
      setPopover("");
    },
    visible,
    popover,
    togglePopover: (which) => setPopover((open) => (open === which ? "" : which)),
    closePopover: () => setPopover(""),
    dialog,
    openDialog,
    openTask,
    openEditor,
    newTask,
    cancelPendingClick,
    runAction,
    inFlight: busy || taskSaving,
    taskSaving,
    setTaskSaving,
    working,
    setWorking,
    pendingFiles,
    setPendingFiles,
    error,
    setError,
    notice,
    setNotice,
    clearToast: () => {
      setNotice("");
      setError("");
    },
    shownMonth,
    setShownMonth,
    sidebarCollapsed,
    toggleSidebar: () => setSidebarCollapsed((collapsed) => !collapsed),
    navExpanded,
    setNavExpanded,
    stars,
    toggleStar,
    avatarChoice,
    setAvatarChoice,
    githubRepo,
    setGithubRepo,
    searchRef,
    ...memory,
  };
}
