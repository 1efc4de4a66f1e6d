import { Trash } from "lucide-react";
import { useRef, useState, type FormEvent } from "react";
import { editTask, type Attachment } from "../../core/records";
import { DescriptionEditor } from "../richtext";
import { followDownload } from "../tasks/download";
import { Activity } from "./Activity";
import { AttachmentList } from "./AttachmentList";
import { AttachmentPicker } from "./AttachmentPicker";
import { Checklist } from "./Checklist";
import { ConflictChoices } from "./ConflictChoices";
import { RestorePrompt } from "./RestorePrompt";
import { KEPT_NOTICE } from "../../core/session";
import { GitBox, type IssueTicks } from "./GitBox";
import { gitOffer, gitProject, issueFlags } from "./gitBox";
import { canDeleteTask, canRemoveAttachment, permissionsFor } from "../tasks/roles";
import { liveTask } from "./liveTask";
import { saveTask } from "./saveTask";
import { TaskFields } from "./TaskFields";
import type { TaskDialogProps } from "./types";
import "./editor.css";

const UNTICKED: IssueTicks = { createIssue: false, updateIssue: false };

function openInPage(url: string) {
  window.location.assign(url);
}

/** The body of the dialog "Task": the form, then the stored task's attachments and activity. */
export function TaskEditor(props: TaskDialogProps) {
  const { snapshot, working, updateWorking, pendingFiles, inFlight, runAction, setError } = props;
  const [ticks, setTicks] = useState(UNTICKED);
  // Guards the gap between a click and the render that disables the button.
  const submitting = useRef(false);

  const { isViewer: viewer, isOwner } = permissionsFor(snapshot.space.role);
  const disabled = viewer || inFlight;
  const project = gitProject(snapshot, working);
  const offer = project ? gitOffer(snapshot, project, working) : null;
  const live = liveTask(snapshot, working);

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (inFlight || viewer || submitting.current) return;
    submitting.current = true;
    setError("");
    props.setTaskSaving(true);
    const { editing } = props;
    const outcome = await saveTask({
      save: props.save,
      task: working,
      flags: issueFlags(offer, ticks),
      files: pendingFiles,
      options: { base: editing.base, replaces: editing.replaces },
      // The issue change went out with the task; a second submit for the files must not repeat it.
      onTaskSaved: () => setTicks(UNTICKED),
      onWorkingCopy: (task) => updateWorking(() => task),
      onFilesLeft: (files) => props.updatePendingFiles(() => files),
    });
    props.setTaskSaving(false);
    submitting.current = false;
    if (outcome.ok) {
      // Saved, or kept to be sent: either way nothing is left unsaved.
      void props.drafts.drop(editing.base.id).catch(() => undefined);
      props.updateEditing((session) => ({ ...session, base: working, offer: undefined }));
      props.openDialog("");
      props.setNotice(outcome.kept ? KEPT_NOTICE : "Saved");
      if (working.id === 0 && outcome.taskId !== undefined) props.showNewTask?.(outcome.taskId);
    } else {
      setError(outcome.message);
    }
  };

  const download = (attachment: Attachment) =>
    runAction("download-attachment", { task: working.id, attachment: attachment.id }, (answer) =>
      followDownload(answer, attachment.name, { navigate: props.navigate ?? openInPage, setNotice: props.setNotice, setError }),
    );

  const { editing } = props;
  const offered = editing.offer;
  const restore = () => {
    if (!offered) return;
    updateWorking(() => offered.working);
    props.updatePendingFiles(() => [...offered.files]);
    props.updateEditing((session) => ({ ...session, base: offered.base, offer: undefined }));
  };
  const discardDraft = () => {
    void props.drafts.drop(editing.base.id).catch(() => undefined);
    props.updateEditing((session) => ({ ...session, offer: undefined }));
  };

  return (
    <>
      {offered && !viewer && <RestorePrompt onRestore={restore} onDiscard={discardDraft} />}
      <form className="task-form" onSubmit={submit}>
        <fieldset disabled={disabled}>
          {editing.conflict && <ConflictChoices conflict={editing.conflict} working={working} snapshot={snapshot} onChange={updateWorking} />}
          <input
            className="title-input"
            type="text"
            aria-label="Task title"
            placeholder="Task title"
            required
            maxLength={180}
            autoFocus
            value={working.title}
            onChange={(e) => {
              const title = e.target.value;
              updateWorking((t) => editTask(t, { title }));
            }}
          />
          <DescriptionEditor key={working.id} task={working} disabled={disabled} onChange={(fields) => updateWorking((t) => editTask(t, fields))} />
          <TaskFields snapshot={snapshot} task={working} onChange={updateWorking} />
          <Checklist checks={working.checks} onChange={(update) => updateWorking((t) => editTask(t, { checks: update(t.checks) }))} />
          {project && offer && (
            <GitBox
              project={project}
              task={working}
              offer={offer}
              ticks={ticks}
              onTick={setTicks}
              onRetry={isOwner && live?.sync === "failed" ? () => runAction("retry", { id: working.id, kind: "task" }) : undefined}
            />
          )}
          {!viewer && snapshot.attachmentMaxBytes > 0 && (
            <AttachmentPicker
              limitBytes={snapshot.attachmentMaxBytes}
              pending={pendingFiles}
              enabled={!inFlight}
              uploading={props.taskSaving && pendingFiles.length > 0}
              onPendingChange={props.updatePendingFiles}
              setError={setError}
            />
          )}
          {!viewer && (
            <div className="task-actions">
              {canDeleteTask(snapshot, working) && (
                <button type="button" className="button danger" onClick={() => props.openDialog("Delete task")}>
                  <Trash size={15} aria-hidden="true" />
                  Delete task
                </button>
              )}
              <span className="gap" />
              <button type="button" className="button" onClick={() => props.openDialog("")}>
                Cancel
              </button>
              <button type="submit" className="button primary" disabled={working.title.trim() === "" || inFlight}>
                {working.id === 0 ? "Create task" : "Save changes"}
              </button>
            </div>
          )}
        </fieldset>
      </form>
      {live && (
        <>
          <AttachmentList
            task={live}
            inFlight={inFlight}
            onDownload={download}
            onRemove={(attachment) => runAction("delete-attachment", { task: live.id, attachment: attachment.id }, () => {})}
            canRemove={(attachment) => canRemoveAttachment(snapshot, attachment)}
          />
          <Activity
            snapshot={snapshot}
            task={live.id}
            inFlight={inFlight}
            onComment={viewer ? undefined : (body, sent) => runAction("comment", { body, task: live.id }, sent)}
          />
        </>
      )}
    </>
  );
}
