import { useRef, useState, type Dispatch, type SetStateAction } from "react";
import type { EditSession } from "../tasks/editSession";
import { taskTemplate } from "../../core/records";
import type { DialogName } from "./dialogs";
import type { Task } from "./types";
import { useDialogMemory, type DialogMemory } from "./useDialogMemory";

/** The open dialog and what it works on: the task's working copy, its pending files, the picks of the moment. */
export interface DialogState extends DialogMemory {
  dialog: DialogName | "";
  /**
   * Shows another dialog, or none with "", and forgets the picks that belong
   * to one opening only. `onSwitch` runs first. Only sets state, so that the
   * scope repair may run it while rendering.
   */
  switchDialog(name: DialogName | ""): void;
  working: Task;
  setWorking: Dispatch<SetStateAction<Task>>;
  pendingFiles: readonly File[];
  setPendingFiles: Dispatch<SetStateAction<readonly File[]>>;
  taskSaving: boolean;
  setTaskSaving(saving: boolean): void;
  editing: EditSession;
  /** Takes effect at once for what runs next in the same turn (closing after a save reads it). */
  updateEditing(update: (session: EditSession) => EditSession): void;
  /** The edit session of this instant, not of the last render. */
  currentEditing(): EditSession;
  /** An avatar picked in Settings but not saved yet; opening any dialog drops it. */
  avatarChoice: string | null;
  setAvatarChoice(seed: string | null): void;
  /** The repository picked for "Link GitHub"; kept only while that dialog stays open. */
  githubRepo: unknown;
  setGithubRepo(repo: unknown): void;
}

export function useDialogState(onSwitch: () => void): DialogState {
  const memory = useDialogMemory();
  const [dialog, setDialog] = useState<DialogName | "">("");
  const [working, setWorking] = useState<Task>(() => taskTemplate(null));
  const [pendingFiles, setPendingFiles] = useState<readonly File[]>([]);
  const [taskSaving, setTaskSaving] = useState(false);
  const [editing, setEditing] = useState<EditSession>(() => ({ base: taskTemplate(null) }));
  const editingNow = useRef(editing);
  const updateEditing = (update: (session: EditSession) => EditSession) => {
    editingNow.current = update(editingNow.current);
    setEditing(editingNow.current);
  };
  const [avatarChoice, setAvatarChoice] = useState<string | null>(null);
  const [githubRepo, setGithubRepo] = useState<unknown>(null);

  const switchDialog = (name: DialogName | "") => {
    onSwitch();
    setAvatarChoice(null);
    if (name !== "Link GitHub") setGithubRepo(null);
    setDialog(name);
  };

  return {
    ...memory,
    dialog,
    switchDialog,
    working,
    setWorking,
    pendingFiles,
    setPendingFiles,
    taskSaving,
    setTaskSaving,
    editing,
    updateEditing,
    currentEditing: () => editingNow.current,
    avatarChoice,
    setAvatarChoice,
    githubRepo,
    setGithubRepo,
  };
}
