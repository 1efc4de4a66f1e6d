import { X } from "lucide-react";
import { useEffect, useLayoutEffect, useRef, type MouseEvent } from "react";
import type { Attachment } from "../../core/records";
import type { Snapshot, Task } from "../shell";
import { TaskDetails } from "./TaskDetails";
import { CLOSING_CLASS, useSheetClose } from "./useSheetClose";
import { dismissNativeTooltip } from "../../shared/nativeTooltip";
import "./preview.css";

export interface TaskSheetProps {
  /** The snapshot the sheet reads the live task and everything around it from. */
  data: Pick<Snapshot, "tasks" | "projects" | "members" | "feed">;
  /** The previewed task as it was opened; only its id and key are read. */
  working: Task;
  /** The bar's title, the Task key of the working copy. */
  title: string;
  isViewer: boolean;
  inFlight: boolean;
  error: string;
  /** Opens the editor on a task; "Edit task" calls it with the live task. */
  openEditor(task: Task): void;
  /** Closes the dialog. */
  close(): void;
  download(task: Task, attachment: Attachment): void;
}

function outside(element: Element, event: MouseEvent): boolean {
  const box = element.getBoundingClientRect();
  return event.clientX < box.left || event.clientX > box.right || event.clientY < box.top || event.clientY > box.bottom;
}

/** The task preview: a modal side sheet at the right edge that follows the live task. */
export function TaskSheet({ data, working, title, isViewer, inFlight, error, openEditor, close, download }: TaskSheetProps) {
  const sheet = useRef<HTMLDialogElement>(null);
  const { closing, requestClose, isOpen, markGone } = useSheetClose(sheet);
  const pressedOutside = useRef(false);
  const live = data.tasks.find((task) => task.id === working.id);
  // The follow-up of "Edit task" takes the task as it is when the slide-out ends.
  const liveRef = useRef(live);
  useEffect(() => {
    liveRef.current = live;
  });

  const focusBefore = useRef<HTMLElement | null>(null);

  useLayoutEffect(() => {
    const element = sheet.current;
    if (!element || element.open) return;
    if (document.activeElement instanceof HTMLElement) focusBefore.current = document.activeElement;
    if (typeof element.showModal === "function") element.showModal();
    else element.setAttribute("open", "");
    element.focus();
    // The card's tooltip would otherwise stay over the backdrop until the pointer moves.
    dismissNativeTooltip();
  }, []);

  // Give the focus back to where it was (the card) once the sheet is gone, unless
  // the next dialog took it. Before removal the rest of the page is inert.
  useEffect(
    () => () => {
      const before = focusBefore.current;
      const now = document.activeElement;
      if (before?.isConnected && (now === null || now === document.body)) before.focus();
    },
    [],
  );

  const closeSheet = () => requestClose(close);
  const editTask = () =>
    requestClose(() => {
      const task = liveRef.current;
      if (task) openEditor(task);
      else close();
    });

  return (
    <dialog
      ref={sheet}
      className={`sheet preview-sheet${closing ? ` ${CLOSING_CLASS}` : ""}`}
      aria-label="Task details"
      tabIndex={-1}
      onCancel={(event) => {
        event.preventDefault();
        closeSheet();
      }}
      onClose={() => {
        // Closed by the platform rather than by a request: no animation.
        if (!isOpen()) return;
        markGone();
        close();
      }}
      onMouseDown={(event) => {
        // The second press of a double click that opened the sheet is no request to close it.
        const repeat = event.detail > 1;
        pressedOutside.current = !repeat && event.target === event.currentTarget && outside(event.currentTarget, event);
      }}
      onClick={(event) => {
        const wasOutside = pressedOutside.current;
        pressedOutside.current = false;
        if (wasOutside && event.target === event.currentTarget && outside(event.currentTarget, event)) closeSheet();
      }}
    >
      <div className="sheet-bar">
        <strong>{title}</strong>
        {!isViewer && live && (
          <button type="button" className="button primary" onClick={editTask}>
            Edit task
          </button>
        )}
        <button type="button" className="icon-button" aria-label="Close" title="Close" onClick={closeSheet}>
          <X size={18} aria-hidden="true" />
        </button>
      </div>
      <div className="sheet-body preview-body">
        {live ? (
          <TaskDetails task={live} data={data} inFlight={inFlight} onDownload={(attachment) => download(live, attachment)} />
        ) : (
          <p>This task is no longer available.</p>
        )}
        {/* At the foot, held in view: at the top it pushed the attachments' buttons down. */}
        {error && (
          <p className="alert dialog-alert" role="alert">
            {error}
          </p>
        )}
      </div>
    </dialog>
  );
}
