import type { ComponentType } from "react";
import type { Save } from "../actions";
import type { Snapshot } from "../records";

export type { Save };

/** What the controller hands the workspace screen. */
export interface WorkspaceScreenProps {
  data: Snapshot;
  save: Save;
  busy: boolean;
  offline: boolean;
}

export type WorkspaceScreen = ComponentType<WorkspaceScreenProps>;

/** The sign-in screen; `ready` is called once a sign-in has stored its token. */
export type SignInScreen = ComponentType<{ ready(): void }>;

/** Starts the live channel of a workspace; resolves with the function that ends it. */
export type Subscribe = (
  spaceId: number,
  key: string,
  onChange: () => void,
) => (() => void) | Promise<() => void>;
