import { createContext, useContext, type ComponentType } from "react";
import type { Task, View } from "../../core/records";
import type { DialogName } from "./dialogs";

/** What the view area hands a view: the tasks the current scope, search and filters leave. */
export interface ViewProps {
  tasks: readonly Task[];
}

/**
 * The views and dialog bodies of a workspace screen, by name; the client's
 * composition root builds one and hands it to the screen. A view that is not
 * here leaves the view area empty; a dialog that is not here shows a short note.
 * "Preview" is a whole side sheet; every other entry is the body of a modal
 * box, whose title row, Close button, veil and error alert the frame draws.
 * Entries reach the screen's state and operations through the shell's hooks (useWorkspace, useShellActions…).
 */
export interface Screens {
  views: Partial<Record<View, ComponentType<ViewProps>>>;
  dialogs: Partial<Record<DialogName, ComponentType>>;
  /** Parts that draw nothing of their own but follow the screen, as the desktop notifications do. */
  companions?: readonly ComponentType[];
}

export const NO_SCREENS: Screens = Object.freeze({ views: Object.freeze({}), dialogs: Object.freeze({}) });

export const ScreensContext = createContext<Screens>(NO_SCREENS);

export const useScreens = (): Screens => useContext(ScreensContext);
