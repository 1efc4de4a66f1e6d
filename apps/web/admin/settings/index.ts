import type { ComponentType } from "react";
import type { DialogName } from "../../workspace/shell";
import { SettingsDialog } from "./SettingsDialog";

/** The dialog bodies of this folder, by dialog name. */
export const settingsDialogs = {
  Settings: SettingsDialog,
} satisfies Partial<Record<DialogName, ComponentType>>;
