import type { RefObject } from "react";
import { useRef, useState } from "react";
import type { Status, View } from "../../core/records";
import { messageOf } from "../../core/session";
import { newTaskFor } from "../tasks/newTask";
import { permissionsFor, type Permissions } from "../tasks/roles";
import type { Scope } from "../tasks/scope";
import type { DialogName } from "./dialogs";
import { useClickRule, type ClickRule } from "./useClickRule";
import { useDialogState, type DialogState } from "./useDialogState";
import { useLayout, type Layout } from "./useLayout";
import { useNotices, type Notices } from "./useNotices";
import { useStars, type Stars } from "./useStars";
import { useTaskQuery, type TaskQueryState } from "./useTaskQuery";
import type { RunAction, RunSave, SaveBody, Task, WorkspaceProps } from "./types";
import { setView, useView } from "./viewStore";

export { CLICK_DELAY_MS } from "./useClickRule";
export { NOTICE_MS } from "./useNotices";
export type { Popover } from "./useLayout";

const FALLBACK_ERROR = "Unable to save changes.";

/** The workspace screen's state and operations, as views and dialogs see them through useShell(). */
export interface ShellApi
  extends WorkspaceProps, Permissions, Omit<TaskQueryState, "resetScope">, Omit<DialogState, "switchDialog">, Layout, Notices, Stars, ClickRule {
  role: string;
  chooseScope(scope: Scope): void;
  view: View;
  setView(view: View): void;
  openDialog(name: DialogName | ""): void;
  openEditor(task: Task): void;
  newTask(status?: Status, due?: string | null): void;
  runAction: RunAction;
  /** A save of the session or of the task dialog runs. */
  inFlight: boolean;
  searchRef: RefObject<HTMLInputElement | null>;
  /** A task just created, for the view to scroll to and highlight once. */
  freshTask: number | null;
  setFreshTask(taskId: number | null): void;
}

/** Composes the screen's state from its parts; each part keeps to one concern. */
export function useShellState({ data, save, busy, offline }: WorkspaceProps): ShellApi {
  const role = data.space.role;
  const permissions = permissionsFor(role);
  const view = useView();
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

  const openPreview = (task: Task) => {
    dialogs.setWorking(task);
    openDialog("Preview");
  };
  const openEditor = (task: Task) => {
    dialogs.setWorking(structuredClone(task));
    dialogs.setPendingFiles([]);
    openDialog("Task");
  };
  const clicks = useClickRule(permissions.isViewer, { preview: openPreview, editor: openEditor });

  function openDialog(name: DialogName | "") {
    clicks.cancelPendingClick();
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
    if (onDone) return onDone(answer as never);
    openDialog("");
    notices.setNotice(action === "delete" ? "Task deleted" : "Saved");
  };

  return {
    data,
    save,
    busy,
    offline,
    role,
    ...permissions,
    ...query,
    ...layout,
    ...notices,
    ...stars,
    ...dialogs,
    ...clicks,
    chooseScope: (next) => {
      clicks.cancelPendingClick();
      resetScope(next);
    },
    clearFilters: () => {
      query.clearFilters();
      layout.closePopover();
    },
    view,
    setView,
    openDialog,
    openEditor,
    newTask: (status: Status = "To Do", due: string | null = null) => openEditor(newTaskFor(data, query.scope, status, due)),
    runAction,
    inFlight: busy || dialogs.taskSaving,
    searchRef,
    freshTask,
    setFreshTask,
  };
}
