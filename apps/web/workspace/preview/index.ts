export { PreviewDialog, InboxDialog } from "./dialogs";
export { TaskSheet, type TaskSheetProps } from "./TaskSheet";
export { InboxList } from "./InboxList";
export { ActivityList } from "./ActivityList";
export { AttachmentList, type AttachmentRow } from "./AttachmentList";
export { entriesOf } from "./details";
