import type { Screens } from "../../workspace/shell";
import { RemoveMemberDialog } from "./RemoveMember";
import { TeamDialog } from "./TeamDialog";

export { TeamDialog, RemoveMemberDialog };

/** The dialog bodies of this folder, by dialog name. */
export const teamDialogs = {
  Team: TeamDialog,
  "Remove member": RemoveMemberDialog,
} satisfies Screens["dialogs"];
