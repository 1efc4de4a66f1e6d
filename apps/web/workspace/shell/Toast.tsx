import { X } from "lucide-react";
import { useDialog, useShellActions, useToasts } from "./context";
import "./Toast.css";

export function Toast() {
  const { notice, error } = useToasts();
  const { dialog } = useDialog();
  const { clearToast } = useShellActions();
  const text = error && !dialog ? error : notice;
  return (
    <div className="toast-region" role="status" aria-live="polite">
      {text && (
        <button type="button" className={error && !dialog ? "toast error" : "toast"} onClick={clearToast}>
          <span>{text}</span>
          <X size={16} aria-label="Dismiss" />
        </button>
      )}
    </div>
  );
}
