export { PreviewDialog, InboxDialog, previewDialogs } from "./dialogs";
export { TaskSheet, type TaskSheetProps } from "./TaskSheet";
export { InboxList } from "./InboxList";
