import type { WorkspaceScreenProps } from "../core/session";
import { composeScreens } from "./compose";
import { WorkspaceScreen } from "./shell";

const screens = composeScreens();

/** The workspace screen with every view and dialog plugged in, as the app shows it. */
export function ComposedWorkspace(props: WorkspaceScreenProps) {
  return <WorkspaceScreen {...props} screens={screens} />;
}
