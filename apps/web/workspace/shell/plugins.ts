import type { ComponentType } from "react";
import { InboxDialog, PreviewDialog } from "../preview";
import type { DialogName } from "./dialogs";
import type { Task, View } from "../../core/records";

export interface ViewProps {
  tasks: readonly Task[];
}

// The views and dialog contents plug into the frame by name: import the component
// here and add its entry. A view that is not here leaves the view area empty; a
// dialog that is not here shows a short note. "Preview" is a whole side sheet;
// every other entry is the body of a modal box, whose title row, Close button,
// veil and error alert the frame draws. Components reach the screen's state and
// operations through useShell().
export const viewComponents: Partial<Record<View, ComponentType<ViewProps>>> = {};
export const dialogContents: Partial<Record<DialogName, ComponentType>> = {
  Preview: PreviewDialog,
  Activity: InboxDialog,
};
