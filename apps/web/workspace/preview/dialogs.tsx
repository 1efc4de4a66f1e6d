// The preview and the inbox as the workspace screen's dialogs, fed from its state.
import { dialogTitle, useShell, type Screens, type Task } from "../shell";
import { webAddress, type Attachment } from "../../core/records";
import { InboxList } from "./InboxList";
import { TaskSheet } from "./TaskSheet";

const NO_DOWNLOAD = "The download could not be started. Please try again.";

export function PreviewDialog() {
  const { data, working, isViewer, inFlight, error, setError, openEditor, openDialog, runAction } = useShell();
  const download = (task: Task, attachment: Attachment) =>
    void runAction("download-attachment", { task: task.id, attachment: attachment.id }, (answer) => {
      // The answer's address delivers the file; only a web address is followed.
      const url = webAddress((answer as { url?: unknown } | null)?.url);
      if (url) window.location.assign(url);
      else setError(NO_DOWNLOAD);
    });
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
  const { data, openEditor } = useShell();
  return <InboxList data={data} openEditor={openEditor} />;
}

/** The dialogs of this folder, by dialog name: the preview sheet and the inbox. */
export const previewDialogs = { Preview: PreviewDialog, Activity: InboxDialog } satisfies Screens["dialogs"];
