import { Trash } from "lucide-react";
import type { TaskDialogProps } from "./types";

type Props = Pick<TaskDialogProps, "working" | "inFlight" | "runAction" | "openDialog">;

/** The body of the dialog "Delete task". Cancel goes back to the editor with every edit kept. */
export function DeleteTask({ working, inFlight, runAction, openDialog }: Props) {
  return (
    <div className="delete-task">
      <p>
        Delete “{working.title}” and its comments and attachments from Orbilo? Any linked Git issue will stay on the provider.
      </p>
      <div className="task-actions">
        <span className="gap" />
        <button type="button" className="button" onClick={() => openDialog("Task")}>
          Cancel
        </button>
        <button type="button" className="button danger solid" disabled={inFlight} onClick={() => runAction("delete", working)}>
          <Trash size={15} aria-hidden="true" />
          Delete task
        </button>
      </div>
    </div>
  );
}
