import type { ComponentType } from "react";
import type { Save } from "../actions";
import type { Draft } from "../offline";
import type { Snapshot, Task } from "../records";
import type { OutboxView } from "./useOutbox";

export type { Save };

/** The task editor's unsaved work of the open workspace, kept per account. */
export interface Drafts {
  read(taskId: number): Promise<Draft | undefined>;
  keep(taskId: number, working: Task, base: Task, files: readonly File[]): Promise<void>;
  drop(taskId: number): Promise<void>;
}

/** What the controller hands the workspace screen. */
export interface WorkspaceScreenProps {
  /** The server's snapshot with the outbox's waiting work shown over it. */
  data: Snapshot;
  save: Save;
  busy: boolean;
  /** A request found no server, or the last fetch failed. */
  offline: boolean;
  outbox: OutboxView;
  drafts: Drafts;
  /** Forgets this account's outbox and drafts on this computer (before signing out). */
  forgetAccount(): Promise<void>;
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
