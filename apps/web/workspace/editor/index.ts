// The task editor and its parts. The preview reuses the attachment list and the activity.
export { Activity } from "./Activity";
export { AttachmentList } from "./AttachmentList";
export { DeleteTask } from "./DeleteTask";
export { DeleteTaskDialog, TaskDialog, taskDialogs } from "./ShellDialogs";
export { TaskEditor } from "./TaskEditor";
export type { RunAction, TaskDialogProps } from "./types";
