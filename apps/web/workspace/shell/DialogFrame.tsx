import { X } from "lucide-react";
import { Suspense, useEffect, useId, useRef, type KeyboardEvent, type ReactNode } from "react";
import { ErrorBoundary, PartFailed, type Recovery } from "../../core/boundary";
import { dismissNativeTooltip } from "../../shared/nativeTooltip";
import { dialogTitle, dialogWidth, type DialogName } from "./dialogs";
import { useScreens } from "./screens";
import { useDialog, useDraft, useShellActions, useToasts, useWorkspace } from "./context";
import "./DialogFrame.css";

const FOCUSABLE = 'button:not(:disabled), [href], input:not(:disabled), select:not(:disabled), textarea:not(:disabled), [tabindex]:not([tabindex="-1"])';

/** The open dialog: the preview sheet, or a modal box on a veil for every other name. */
export function DialogFrame() {
  const { dialog } = useDialog();
  const { openDialog } = useShellActions();
  const Sheet = useScreens().dialogs.Preview;
  if (!dialog) return null;
  // A dialog whose code is still loading shows nothing rather than an empty box;
  // it comes from the app's own assets, so the wait is a few milliseconds.
  return (
    <ErrorBoundary key={dialog} part={`the dialog ${dialog}`} onClose={() => openDialog("")} fallback={LayerFailed}>
      <Suspense fallback={null}>{dialog === "Preview" && Sheet ? <Sheet /> : <ModalBox key={dialog} name={dialog} />}</Suspense>
    </ErrorBoundary>
  );
}

function ModalBox({ name }: { name: DialogName }) {
  const { data } = useWorkspace();
  const { working, taskSaving } = useDraft();
  const { error } = useToasts();
  const { openDialog } = useShellActions();
  const titleId = useId();
  const box = useRef<HTMLElement>(null);
  const Content = useScreens().dialogs[name];

  // Move focus into the box unless its content already placed it, and give it back on close.
  useEffect(() => {
    // A tooltip of what the pointer rested on would otherwise stay over the veil.
    dismissNativeTooltip();
    const before = document.activeElement as HTMLElement | null;
    if (!box.current?.contains(document.activeElement)) box.current?.focus();
    return () => {
      if (before?.isConnected) before.focus();
    };
  }, []);

  const close = () => {
    if (!taskSaving) openDialog("");
  };

  return (
    <div
      className="veil"
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) close();
      }}
    >
      <section
        ref={box}
        className={`dialog ${dialogWidth(name)}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        aria-busy={taskSaving}
        tabIndex={-1}
        onKeyDown={trapTab}
      >
        <div className="dialog-head">
          <h2 id={titleId}>{dialogTitle(name, working, data.projects)}</h2>
          <button type="button" className="icon-button" aria-label="Close" title="Close" disabled={taskSaving} onClick={close}>
            <X size={18} aria-hidden="true" />
          </button>
        </div>
        <div className="dialog-body">
          <ErrorBoundary part={`the dialog ${name}`} onClose={() => openDialog("")}>
            {Content ? <Content /> : <Unavailable />}
          </ErrorBoundary>
          {/* At the foot, where it moves nothing above the pointer: at the top it pushed the rows down under it. */}
          {error && (
            <p className="alert dialog-alert" role="alert">
              {error}
            </p>
          )}
        </div>
      </section>
    </div>
  );
}

/** A failed side sheet's notice, in a box of its own on the veil. */
function LayerFailed(recovery: Recovery): ReactNode {
  return (
    <div className="veil">
      <section className="dialog" role="dialog" aria-modal="true" aria-label="Something went wrong">
        <div className="dialog-body">
          <PartFailed {...recovery} />
        </div>
      </section>
    </div>
  );
}

function Unavailable(): ReactNode {
  return <p className="muted-text">This part of Orbilo is not available in this version yet.</p>;
}

// Keeps Tab inside the modal box, as the platform's own modal dialogs do.
function trapTab(event: KeyboardEvent<HTMLElement>) {
  if (event.key !== "Tab") return;
  const items = [...event.currentTarget.querySelectorAll<HTMLElement>(FOCUSABLE)];
  const first = items[0];
  const last = items[items.length - 1];
  if (!first || !last) return;
  if (event.shiftKey && (document.activeElement === first || document.activeElement === event.currentTarget)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && document.activeElement === last) {
    event.preventDefault();
    first.focus();
  }
}
