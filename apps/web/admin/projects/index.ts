import type { ComponentType } from "react";
import type { DialogName } from "../../workspace/shell";
import { DeleteProjectDialog } from "./DeleteProjectDialog";
import { NewProjectDialog } from "./NewProjectDialog";

/** The dialog bodies of this folder, by dialog name. */
export const projectDialogs = {
  "New project": NewProjectDialog,
  "Delete project": DeleteProjectDialog,
} satisfies Partial<Record<DialogName, ComponentType>>;
