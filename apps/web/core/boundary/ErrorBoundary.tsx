import { Component, type ErrorInfo, type ReactNode } from "react";
import { failureReport } from "./report";
import "./boundary.css";

export const PART_FAILED_TEXT = "Something went wrong in this part of Orbilo.";

/** The way out of a failed part: "Close" for a dialog, "Reload" for anything else. */
export interface Recovery {
  label: "Close" | "Reload";
  recover: () => void;
}

interface Props {
  /** The part as the console names it: "the Board view", "the dialog Team". */
  part: string;
  /** A dialog's close: its failure offers "Close", which runs this. Without it, "Reload" draws the part afresh. */
  onClose?: () => void;
  /** Draws the failure in the part's place; the notice alone by default. */
  fallback?: (recovery: Recovery) => ReactNode;
  children?: ReactNode;
}

/**
 * Keeps a throw while drawing one part from blanking the whole window: the part
 * shows the notice, everything around it keeps working, and the console gets the
 * error with its stack.
 */
export class ErrorBoundary extends Component<Props, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error(failureReport(this.props.part, error, info.componentStack));
  }

  private readonly reload = () => this.setState({ failed: false });

  override render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    const { onClose, fallback = PartFailed } = this.props;
    return fallback(onClose ? { label: "Close", recover: onClose } : { label: "Reload", recover: this.reload });
  }
}

/** The notice in the failed part's place. */
export function PartFailed({ label, recover }: Recovery): ReactNode {
  return (
    <div className="part-failed">
      <p role="alert">{PART_FAILED_TEXT}</p>
      <button type="button" className="button" onClick={recover}>
        {label}
      </button>
    </div>
  );
}
