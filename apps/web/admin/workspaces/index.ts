import type { ComponentType } from "react";
import type { DialogName } from "../../workspace/shell";
import { DeleteWorkspaceDialog, LeaveWorkspaceDialog } from "./RemoveWorkspace";
import { WorkspacesDialog } from "./WorkspacesDialog";

/** The dialog bodies of this folder, by dialog name. */
export const workspaceDialogs = {
  Workspaces: WorkspacesDialog,
  "Delete workspace": DeleteWorkspaceDialog,
  "Leave workspace": LeaveWorkspaceDialog,
} satisfies Partial<Record<DialogName, ComponentType>>;
