import type { ComponentType } from "react";
import type { Snapshot } from "../records";
import type { SaveBody } from "./body";

/** The save operation: every change the screens make goes through it. */
export type Save = (action: string, body?: SaveBody) => Promise<unknown>;

/** What the controller hands the workspace screen. */
export interface WorkspaceScreenProps {
  data: Snapshot;
  save: Save;
  busy: boolean;
  offline: boolean;
}

export type WorkspaceScreen = ComponentType<WorkspaceScreenProps>;

/** Starts the live channel of a workspace; resolves with the function that ends it. */
export type Subscribe = (
  spaceId: number,
  key: string,
  onChange: () => void,
) => (() => void) | Promise<() => void>;
