import type { Priority, Provider, Role, Status, SyncState } from "./vocabularies";

// Records as the server sends them. Objects are kept as received, so keys not
// listed here are still present at run time and travel back unchanged.

/** A calendar date as "YYYY-MM-DD" in local time. */
export type Day = string;

/** A sync state the client knows, or any other text, which is shown as it stands. */
export type SyncValue = SyncState | (string & {});

export interface Space {
  readonly id: number;
  readonly name: string;
  readonly role: Role;
}

export interface CurrentUser {
  readonly id: number;
  readonly name: string;
  /** The sign-in address; a server may leave it out. */
  readonly email?: string | null;
  readonly mfa?: boolean;
  readonly avatar_seed?: string;
  readonly avatar_url?: string;
}

export interface Member {
  readonly id: number;
  readonly name: string;
  readonly role: Role;
  /** Projects a guest was invited to; read only for guests. */
  readonly projects?: readonly number[];
  readonly avatar_seed?: string;
  readonly avatar_url?: string;
}

export interface Project {
  readonly id: number;
  readonly name: string;
  readonly code: string;
  readonly color: string;
  readonly provider?: Provider | null;
  readonly repo?: string;
  readonly sync?: SyncValue;
  readonly error?: string;
  readonly url?: string;
}

export interface CheckItem {
  readonly text: string;
  readonly done: boolean;
}

export interface Attachment {
  readonly id: number;
  readonly name: string;
  readonly uploader: number;
  /** In bytes; a server may leave it out. */
  readonly size?: number;
}

export interface Task {
  readonly id: number;
  readonly version: number;
  readonly project: number | null;
  readonly title: string;
  readonly description: string;
  readonly description_html?: string | null;
  readonly priority: Priority;
  readonly status: Status;
  readonly assignee: number | null;
  readonly assignees?: readonly number[];
  readonly start_date: Day | null;
  readonly due: Day | null;
  readonly tag: string;
  readonly creator: number;
  readonly checks: readonly CheckItem[];
  readonly attachments?: readonly Attachment[];
  readonly issue?: number;
  readonly url?: string;
  readonly sync?: SyncValue;
  readonly error?: string;
  readonly art?: string;
}

export interface FeedEntry {
  readonly id: number;
  readonly task: number;
  /** "comment", or any other value for an activity note. */
  readonly kind: string;
  readonly author: number;
  readonly body: string;
  readonly created_at: string;
}

/**
 * A decoded Workspace snapshot. The optional keys of the wire form are filled
 * with what their absence means, so screens read them without checks.
 */
export interface Snapshot {
  readonly space: Space;
  readonly me: CurrentUser;
  readonly spaces: readonly Space[];
  readonly projects: readonly Project[];
  readonly tasks: readonly Task[];
  readonly members: readonly Member[];
  readonly feed: readonly FeedEntry[];
  /** Live-channel key; null when the workspace has no live updates. */
  readonly realtime: string | null;
  /** 0 when attachments cannot be uploaded. */
  readonly attachmentMaxBytes: number;
  /** 0 when profile photos cannot be uploaded. */
  readonly avatarMaxBytes: number;
  readonly multipleAssignees: boolean;
  readonly connected: readonly Provider[];
  readonly configured: readonly Provider[];
  readonly gitCallbacks: Readonly<Partial<Record<Provider, string>>>;
  /** Present only in the answer to saving a task. */
  readonly savedTaskId?: number;
}
