import { render } from "@testing-library/react";
import { useState } from "react";
import { vi } from "vitest";
import type { Save } from "../../core/actions";
import type { Snapshot, Task } from "../../core/records";
import { DeleteTask } from "./DeleteTask";
import { failureMessage } from "./saveTask";
import { TaskEditor } from "./TaskEditor";
import type { RunAction } from "./types";
import { idleKeeping } from "../../core/session";
import type { EditSession } from "../tasks/editSession";

type Dialog = "" | "Task" | "Delete task";

/** A fake server: gets the action and its body, answers or fails. */
type FakeSave = (action: string, body?: unknown, options?: unknown) => Promise<unknown>;

type Options = {
  snapshot: Snapshot;
  task: Task;
  save?: FakeSave;
  files?: File[];
  busy?: boolean;
  /** Where editing began, when not at `task`. */
  editing?: EditSession;
};

/**
 * The task dialogs with the part of the workspace screen they rely on: the
 * working copy and pending files, the error alert, the notice, dialog
 * switching and `runAction`. Answers that carry `tasks` replace the snapshot.
 */
export function renderEditor(options: Options) {
  const save = vi.fn<FakeSave>(options.save ?? (async () => ({})));
  const navigate = vi.fn();
  const result = render(<Harness {...options} save={save} navigate={navigate} />);
  return { ...result, save, navigate };
}

function Harness({ snapshot: first, task, save, files = [], busy = false, navigate, editing: began }: Options & { save: FakeSave; navigate: (url: string) => void }) {
  const [editing, setEditing] = useState<EditSession>(began ?? { base: task });
  const [drafts] = useState(() => idleKeeping().drafts);
  const [snapshot, setSnapshot] = useState(first);
  const [working, setWorking] = useState(task);
  const [pendingFiles, setPendingFiles] = useState<readonly File[]>(files);
  const [taskSaving, setTaskSaving] = useState(false);
  const [dialog, setDialog] = useState<Dialog>("Task");
  const [error, setError] = useState("");
  const [notice, setNotice] = useState("");

  const adopt = <T,>(answer: T): T => {
    if (answer && typeof answer === "object" && "tasks" in answer) setSnapshot(answer as unknown as Snapshot);
    return answer;
  };
  const trackedSave = (async (action: string, body?: unknown, options?: unknown) =>
    adopt(await (options === undefined ? save(action, body) : save(action, body, options)))) as unknown as Save;

  const openDialog = (name: Dialog) => {
    setError("");
    setDialog(name);
  };

  const runAction: RunAction = async (action, payload, onDone) => {
    setError("");
    try {
      const answer = await (trackedSave as unknown as (a: string, b: unknown) => Promise<unknown>)(action, payload);
      if (onDone) return onDone(answer as never);
      openDialog("");
      setNotice(action === "delete" ? "Task deleted" : "Saved");
    } catch (failure) {
      setError(failureMessage(failure));
    }
  };

  const props = {
    snapshot,
    working,
    updateWorking: setWorking,
    pendingFiles,
    updatePendingFiles: setPendingFiles,
    inFlight: busy || taskSaving,
    taskSaving,
    setTaskSaving,
    editing,
    updateEditing: setEditing,
    drafts,
    save: trackedSave,
    runAction,
    setError,
    setNotice,
    openDialog,
    navigate,
  };
  return (
    <>
      {notice && <output aria-label="Notice">{notice}</output>}
      {dialog && (
        <section role="dialog" aria-label={dialog}>
          {error && <p role="alert">{error}</p>}
          {dialog === "Task" ? <TaskEditor {...props} /> : <DeleteTask {...props} />}
        </section>
      )}
    </>
  );
}
