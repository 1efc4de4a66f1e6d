import type { ComponentType } from "react";
import type { DialogName } from "../../workspace/shell";
import { SecurityDialog } from "./SecurityDialog";

/** The dialog bodies of this folder, by dialog name. */
export const securityDialogs = {
  Security: SecurityDialog,
} satisfies Partial<Record<DialogName, ComponentType>>;
