export { PreviewDialog, InboxDialog } from "./dialogs";
export { TaskSheet, type TaskSheetProps } from "./TaskSheet";
export { InboxList } from "./InboxList";
