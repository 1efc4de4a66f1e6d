import { X } from "lucide-react";
import { useEffect, useId, useRef } from "react";
import { dialogTitle } from "./dialogs";
import { useShell } from "./ShellContext";

/** A minimal task sheet until the full preview lands: title, status and the way to the editor. */
export function PreviewSheet() {
  const { data, working, isViewer, openDialog, openEditor, error } = useShell();
  const live = data.tasks.find((task) => task.id === working.id);
  const titleId = useId();
  const sheet = useRef<HTMLElement>(null);
  useEffect(() => sheet.current?.focus(), []);

  return (
    <div
      className="veil sheet-veil"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) openDialog("");
      }}
    >
      <section
        ref={sheet}
        className="sheet"
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        onKeyDown={(event) => {
          if (event.key === "Escape") openDialog("");
        }}
      >
        <div className="sheet-bar">
          <strong id={titleId}>{dialogTitle("Preview", working, data.projects)}</strong>
          {!isViewer && live && (
            <button type="button" className="button primary" onClick={() => openEditor(live)}>
              Edit task
            </button>
          )}
          <button type="button" className="icon-button" aria-label="Close" title="Close" onClick={() => openDialog("")}>
            <X size={18} aria-hidden="true" />
          </button>
        </div>
        <div className="sheet-body">
          {error && (
            <p className="alert" role="alert">
              {error}
            </p>
          )}
          {live ? (
            <>
              <h2>{live.title}</h2>
              <p className="muted-text">
                {live.status} · {live.priority} priority
              </p>
              {live.description && <p className="description">{live.description}</p>}
            </>
          ) : (
            <p>This task is no longer available.</p>
          )}
        </div>
      </section>
    </div>
  );
}
