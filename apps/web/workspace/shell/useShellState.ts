import { useMemo, useRef, useState } from "react";
import type { Status } from "../../core/records";
import { KEPT_NOTICE, isQueued, messageOf } from "../../core/session";
import type { OutboxEntry } from "../../core/offline";
import { editOfEntry, hasUnsavedEdits, type EditSession } from "../tasks/editSession";
import { newTaskFor } from "../tasks/newTask";
import { permissionsFor } from "../tasks/roles";
import type { Scope } from "../tasks/scope";
import type { Arrangement, DialogView, ShellActions, TaskDraft, ScopeView, Toasts, Workspace } from "./context";
import type { DialogName } from "./dialogs";
import { useClickRule } from "./useClickRule";
import { useDialogState } from "./useDialogState";
import { useLatest } from "../../shared/useLatest";
import { useLayout } from "./useLayout";
import { useNotices } from "./useNotices";
import { useStars } from "./useStars";
import { useTaskQuery } from "./useTaskQuery";
import type { RunAction, RunSave, SaveBody, Task, WorkspaceProps } from "./types";
import { setView } from "./viewStore";

export { CLICK_DELAY_MS } from "./useClickRule";
export { NOTICE_MS } from "./useNotices";
export type { Popover } from "./useLayout";

const FALLBACK_ERROR = "Unable to save changes.";

/** The screen's state in the slices its consumers read, each a value of its own. */
export interface ShellSlices {
  workspace: Workspace;
  query: ScopeView;
  dialog: DialogView;
  draft: TaskDraft;
  toasts: Toasts;
  arrangement: Arrangement;
  actions: ShellActions;
}

/**
 * Composes the screen's state from its parts, each keeping to one concern, and
 * hands it out in slices: a slice is a new value only when one of its own fields
 * changed, and the operations are one object for the screen's lifetime.
 */
export function useShellState({ data, save, busy, offline, outbox, drafts, forgetAccount }: WorkspaceProps): ShellSlices {
  const role = data.space.role;
  const layout = useLayout();
  const notices = useNotices();
  const stars = useStars(data.space.id);
  const searchRef = useRef<HTMLInputElement | null>(null);
  const [freshTask, setFreshTask] = useState<number | null>(null);
  const dialogs = useDialogState(() => {
    layout.closePopover();
    layout.setNavExpanded(false);
    notices.setError("");
  });
  const { resetScope, ...query } = useTaskQuery(data, () => dialogs.switchDialog(""));
  const isViewer = role === "viewer";

  const openPreview = (task: Task) => {
    dialogs.setWorking(task);
    openDialog("Preview");
  };
  const openEditor = (task: Task, session: EditSession = { base: task }) => {
    const opening: EditSession = { ...session, base: structuredClone(session.base) };
    dialogs.setWorking(structuredClone(task));
    dialogs.setPendingFiles([]);
    dialogs.updateEditing(() => opening);
    openDialog("Task");
    // Unsaved work of an earlier opening is offered back, unless this opening goes on from a waiting change.
    if (session.replaces !== undefined) return;
    drafts.read(task.id).then(
      (draft) => {
        if (!draft || dialogs.currentEditing() !== opening) return;
        if (hasUnsavedEdits(task, draft.working, draft.files)) dialogs.updateEditing((now) => ({ ...now, offer: draft }));
        else void drafts.drop(task.id);
      },
      () => undefined,
    );
  };

  /** Leaving the editor with edits that were not saved keeps them as a draft of that task. */
  const keepUnsaved = () => {
    const { base, replaces } = dialogs.currentEditing();
    // A waiting change that was opened again stays in the outbox as it was.
    if (replaces !== undefined || !hasUnsavedEdits(base, dialogs.working, dialogs.pendingFiles)) return;
    drafts.keep(base.id, dialogs.working, base, dialogs.pendingFiles).catch(() => undefined);
  };
  const clicks = useClickRule(isViewer, { preview: openPreview, editor: openEditor });

  function openDialog(name: DialogName | "") {
    clicks.cancelPendingClick();
    if (dialogs.dialog === "Task" && name !== "Task") keepUnsaved();
    dialogs.switchDialog(name);
  }

  const runAction: RunAction = async (action, payload, onDone) => {
    notices.setError("");
    let answer: unknown;
    try {
      answer = await (save as RunSave)(action, payload as SaveBody);
    } catch (failure) {
      notices.setError(messageOf(failure, FALLBACK_ERROR));
      return;
    }
    const kept = isQueued(answer);
    if (onDone) {
      onDone(answer as never);
      if (kept) notices.setNotice(KEPT_NOTICE);
      return;
    }
    openDialog("");
    notices.setNotice(kept ? KEPT_NOTICE : action === "delete" ? "Task deleted" : "Saved");
  };

  // Every operation reads the state of the latest render when it runs.
  const operations = useLatest({
    chooseScope: (next: Scope) => {
      clicks.cancelPendingClick();
      resetScope(next);
    },
    setSearch: query.setSearch,
    setPriority: query.setPriority,
    setAssignee: query.setAssignee,
    setSort: query.setSort,
    clearFilters: () => {
      query.clearFilters();
      layout.closePopover();
    },
    openDialog,
    openTask: clicks.openTask,
    cancelPendingClick: clicks.cancelPendingClick,
    openEditor,
    newTask: (status: Status = "To Do", due: string | null = null) => openEditor(newTaskFor(data, query.scope, status, due)),
    runAction: runAction as (...args: Parameters<RunAction>) => Promise<void>,
    setWorking: dialogs.setWorking,
    setPendingFiles: dialogs.setPendingFiles,
    setTaskSaving: dialogs.setTaskSaving,
    updateEditing: dialogs.updateEditing,
    editEntry: (entry: OutboxEntry) => {
      const edit = editOfEntry(entry, data.tasks);
      if (edit) openEditor(edit.task, edit.session);
    },
    setAvatarChoice: dialogs.setAvatarChoice,
    setGithubRepo: dialogs.setGithubRepo,
    setInviteCode: dialogs.setInviteCode,
    setMemberToRemove: dialogs.setMemberToRemove,
    setSpaceToRemove: dialogs.setSpaceToRemove,
    setError: notices.setError,
    setNotice: notices.setNotice,
    clearToast: notices.clearToast,
    togglePopover: layout.togglePopover,
    closePopover: layout.closePopover,
    setShownMonth: layout.setShownMonth,
    toggleSidebar: layout.toggleSidebar,
    setNavExpanded: layout.setNavExpanded,
    toggleStar: stars.toggleStar,
    setFreshTask,
    setView,
  });
  const [actions] = useState<ShellActions>(() => ({ ...operations, runAction: operations.runAction as RunAction, searchRef }));

  const inFlight = busy || dialogs.taskSaving;
  const workspace = useMemo<Workspace>(
    () => ({ data, save, busy, offline, outbox, drafts, forgetAccount, role, ...permissionsFor(role), inFlight }),
    [data, save, busy, offline, outbox, drafts, forgetAccount, role, inFlight],
  );
  const { scope, scopeProject, scopeTitle, search, priority, assignee, sort, visible } = query;
  const queryView = useMemo<ScopeView>(
    () => ({ scope, scopeProject, scopeTitle, search, priority, assignee, sort, visible }),
    [scope, scopeProject, scopeTitle, search, priority, assignee, sort, visible],
  );
  const { dialog, avatarChoice, githubRepo, inviteCode, memberToRemove, spaceToRemove, working, pendingFiles, taskSaving, editing } = dialogs;
  const dialogView = useMemo<DialogView>(
    () => ({ dialog, avatarChoice, githubRepo, inviteCode, memberToRemove, spaceToRemove }),
    [dialog, avatarChoice, githubRepo, inviteCode, memberToRemove, spaceToRemove],
  );
  const draft = useMemo<TaskDraft>(() => ({ working, pendingFiles, taskSaving, editing }), [working, pendingFiles, taskSaving, editing]);
  const { notice, error } = notices;
  const toasts = useMemo<Toasts>(() => ({ notice, error }), [notice, error]);
  const { popover, shownMonth, sidebarCollapsed, navExpanded } = layout;
  const starred = stars.stars;
  const arrangement = useMemo<Arrangement>(
    () => ({ popover, shownMonth, sidebarCollapsed, navExpanded, stars: starred, freshTask }),
    [popover, shownMonth, sidebarCollapsed, navExpanded, starred, freshTask],
  );
  return { workspace, query: queryView, dialog: dialogView, draft, toasts, arrangement, actions };
}
