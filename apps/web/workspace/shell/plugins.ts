import type { ComponentType } from "react";
import { InboxDialog, PreviewDialog } from "../preview";
import type { DialogName } from "./dialogs";
import type { Task, View } from "../../core/records";
import { AccountPanel } from "./AccountPanel";

export interface ViewProps {
  tasks: readonly Task[];
}

// The views and dialog contents plug into the frame by name. A view that is not
// here shows the plain task list; a dialog that is not here shows a short note.
// "Preview" is a whole side sheet, every other entry the body of a modal box.
export const viewComponents: Partial<Record<View, ComponentType<ViewProps>>> = {};
export const dialogContents: Partial<Record<DialogName, ComponentType>> = {
  Preview: PreviewDialog,
  Activity: InboxDialog,
  Settings: AccountPanel,
};
