import { useEffect, useRef, useState } from "react";
import { providerName, type Snapshot } from "../../core/records";
import { useScope, useShellActions, useWorkspace } from "../../workspace/shell";
import { MY_TASKS } from "../../workspace/tasks/scope";
import { TextField } from "../forms";
import { confirmsCode } from "./code";
import { projectTaskCount } from "./tasks";
import { useOpenScope } from "./useOpenScope";
import { counted } from "../../shared/counted";

/** The body of the dialog "Delete project": the owner types the project's code to confirm. */
export function DeleteProjectDialog() {
  const { data, busy } = useWorkspace();
  const { scopeProject: project } = useScope();
  const { runAction, openDialog, setNotice } = useShellActions();
  const openScope = useOpenScope();
  const [typed, setTyped] = useState("");
  const field = useRef<HTMLInputElement>(null);
  const code = project?.code ?? "";
  const confirmed = confirmsCode(typed, code);

  // The field refuses anything but the exact code, so a wrong one never leaves the form.
  useEffect(() => {
    field.current?.setCustomValidity(confirmed ? "" : `Type ${code} to confirm`);
  }, [confirmed, code]);

  if (!project) return <p className="dialog-text">This project is no longer available.</p>;
  const count = projectTaskCount(data.tasks, project.id);

  const submit = () =>
    runAction("delete-project", { project: project.id, code: typed }, (answer) => {
      openScope((answer as Snapshot).projects[0]?.id ?? MY_TASKS);
      setNotice("Project deleted");
    });

  return (
    <form
      className="admin-form"
      onSubmit={(event) => {
        event.preventDefault();
        if (confirmed) void submit();
      }}
    >
      <p className="dialog-text">
        Permanently delete <strong>{project.name}</strong> and its {counted(count, "task", "tasks")}, comments, attachments and invitations? This cannot be undone.
      </p>
      {project.provider && <p className="dialog-text">The linked repository and its issues will stay on {providerName(project.provider)}.</p>}
      <TextField
        ref={field}
        label={`Type ${code} to confirm`}
        name="code"
        required
        autoComplete="off"
        spellCheck={false}
        value={typed}
        onChange={(event) => setTyped(event.target.value)}
      />
      <div className="dialog-actions">
        <button type="button" className="button" onClick={() => openDialog("")}>
          Cancel
        </button>
        <button type="submit" className="button danger solid confirm-delete" disabled={busy}>
          Delete permanently
        </button>
      </div>
    </form>
  );
}
