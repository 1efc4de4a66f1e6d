// The preview and the inbox as the workspace screen's dialogs, fed from its state.
import { dialogTitle, type Screens, type Task, useDraft, useShellActions, useToasts, useWorkspace } from "../shell";
import type { Attachment } from "../../core/records";
import { followDownload } from "../tasks/download";
import { InboxList } from "./InboxList";
import { TaskSheet } from "./TaskSheet";

export function PreviewDialog() {
  const { data, isViewer, inFlight } = useWorkspace();
  const { working } = useDraft();
  const { error } = useToasts();
  const { setError, setNotice, openEditor, openDialog, runAction } = useShellActions();
  const download = (task: Task, attachment: Attachment) =>
    void runAction("download-attachment", { task: task.id, attachment: attachment.id }, (answer) =>
      followDownload(answer, attachment.name, { navigate: (url) => window.location.assign(url), setNotice, setError }),
    );
  return (
    <TaskSheet
      data={data}
      working={working}
      title={dialogTitle("Preview", working, data.projects)}
      isViewer={isViewer}
      inFlight={inFlight}
      error={error}
      openEditor={openEditor}
      close={() => openDialog("")}
      download={download}
    />
  );
}

export function InboxDialog() {
  const { data } = useWorkspace();
  const { openEditor } = useShellActions();
  return <InboxList data={data} openEditor={openEditor} />;
}

/** The dialogs of this folder, by dialog name: the preview sheet and the inbox. */
export const previewDialogs = { Preview: PreviewDialog, Activity: InboxDialog } satisfies Screens["dialogs"];
