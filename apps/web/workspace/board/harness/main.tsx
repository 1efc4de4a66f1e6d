import { createRoot } from "react-dom/client";
import { useEffect, useState, type ComponentType } from "react";
import { idleKeeping } from "../../../core/session";
import { WorkspaceScreen, useShellActions } from "../../shell";
import type { Save, SaveBody, Snapshot, Task, ViewProps } from "../../shell";
import { previewDialogs } from "../../preview";
import { boardViews } from "../views";
import { demoSnapshot } from "./demo";

declare global {
  interface Window {
    /** Set by a test: the next save fails with this message. */
    refuseNextSave?: string;
    /** Every save the page sent, for tests to read. */
    saves: { action: string; body: SaveBody | undefined }[];
    /** Lets a test hold the answer until it calls the function. */
    holdAnswers?: boolean;
    releaseAnswer?: () => void;
    /** Marks a task as just created, as the editor does after a save. */
    markFresh?: (taskId: number) => void;
  }
}

window.saves = [];

// The Board, with the screen's fresh-task mark reachable from tests.
const Board = boardViews.Board as ComponentType<ViewProps>;
function TestBoard(props: ViewProps) {
  const { setFreshTask } = useShellActions();
  useEffect(() => {
    window.markFresh = setFreshTask;
  }, [setFreshTask]);
  return <Board {...props} />;
}

const screens = { views: { ...boardViews, Board: TestBoard }, dialogs: previewDialogs };

// A stand-in for the session controller: one save at a time, answered with the
// whole snapshot as the server does.
function Demo() {
  // `?tasks=N` adds N filler tasks, for the long-board tests.
  const [data, setData] = useState<Snapshot>(() => demoSnapshot(Number(new URLSearchParams(location.search).get("tasks") ?? 0)));
  const [busy, setBusy] = useState(false);
  const [keeping] = useState(idleKeeping);
  const save = async (action: string, body?: SaveBody): Promise<unknown> => {
    if (busy) throw new Error("Another update is being saved.");
    window.saves.push({ action, body });
    setBusy(true);
    try {
      await new Promise<void>((resolve) => {
        if (window.holdAnswers) window.releaseAnswer = resolve;
        else setTimeout(resolve, 150);
      });
      const refusal = window.refuseNextSave;
      if (refusal) {
        window.refuseNextSave = undefined;
        throw new Error(refusal);
      }
      const task = body as unknown as Task;
      const next = { ...data, tasks: data.tasks.map((t) => (t.id === task.id ? { ...task, version: t.version + 1 } : t)) };
      setData(next);
      return next;
    } finally {
      setBusy(false);
    }
  };
  return <WorkspaceScreen data={data} save={save as Save} busy={busy} offline={false} {...keeping} screens={screens} />;
}

createRoot(document.getElementById("root")!).render(<Demo />);
