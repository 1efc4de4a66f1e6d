import type { Provider, Role, Snapshot, Task } from "../records";

// What the client sends with each action and which answer fields it reads.
// Answers may hold more; the client relies on nothing else.

/** The device name under which a session is listed. */
export const DEVICE_NAME = "Orbilo native";

/** An answer whose fields the client does not read. */
export type Unread = Readonly<Record<string, unknown>>;

export interface LoginRequest {
  readonly email: string;
  readonly password: string;
  readonly name?: string;
  readonly workspace?: string;
  readonly otp?: string;
  readonly register: boolean;
  readonly device: typeof DEVICE_NAME;
}

export interface Tokens {
  readonly access: string;
  readonly refresh: string;
}

export interface RefreshRequest {
  readonly refresh: string;
}

export interface LogoutRequest {
  readonly all?: true;
}

export interface LogoutAnswer {
  readonly access?: string;
  readonly refresh?: string;
}

export type SecurityStep = "setup" | "confirm" | "disable";

export interface SecurityRequest {
  readonly password: string;
  readonly otp?: string;
  readonly proof?: string;
  readonly step: SecurityStep;
}

export interface SecurityAnswer {
  readonly secret?: string;
  readonly proof?: string;
  readonly backup?: string;
  readonly ok?: boolean;
}

/** Empty to list the devices; an `id` to revoke that one. */
export interface DevicesRequest {
  readonly id?: number;
}

export interface Device {
  readonly id: number;
  readonly name: string;
  /** When the device last received a token, in UTC, in the server's format. */
  readonly updated_at: string;
}

export interface DevicesAnswer {
  readonly devices: readonly Device[];
}

/** null asks for the server's default workspace; a save without `space` asks for the open one. */
export interface StateRequest {
  readonly space?: number | null;
}

export interface SpaceRequest {
  readonly name: string;
}

export interface JoinRequest {
  readonly code: string;
}

export interface DeleteSpaceRequest {
  readonly space: number;
  readonly current: number;
  /** The name typed to confirm. */
  readonly name: string;
}

export interface LeaveSpaceRequest {
  readonly space: number;
  readonly current: number;
  readonly name: null;
}

export interface InviteRequest {
  readonly role: Extract<Role, "member" | "viewer">;
}

export interface InviteAnswer {
  readonly code: string;
}

export interface InviteProjectRequest {
  readonly project: number;
  /** 1 to 25 addresses, lower case, without repeats. */
  readonly emails: readonly string[];
}

export interface InviteProjectAnswer {
  readonly sent: number;
  readonly existing: readonly string[];
  readonly failed: readonly string[];
}

export interface RemoveRequest {
  readonly person: number;
}

interface ProjectFields {
  readonly color: string;
  readonly code: string;
  readonly name: string;
}

/** A project with a new repository, linked to an existing GitHub one, or with none. */
export type ProjectRequest = ProjectFields &
  (
    | { readonly provider: Provider; readonly repo: string; readonly visibility: "private" | "public" }
    | { readonly installation: number; readonly githubId: number; readonly page: number }
    | { readonly provider?: never; readonly installation?: never }
  );

export interface DeleteProjectRequest {
  readonly project: number;
  /** The project code typed to confirm. */
  readonly code: string;
}

/** The whole task as edited, every key it came with; `id` 0 for a new one. */
export type TaskRequest = Task & { readonly createIssue?: boolean; readonly updateIssue?: boolean };

export type TaskAnswer = Snapshot & { readonly savedTaskId?: number };

export interface CommentRequest {
  readonly body: string;
  readonly task: number;
}

export interface AttachmentRequest {
  readonly task: number;
  readonly attachment: number;
}

export interface DownloadAnswer {
  /** The address that delivers the file. */
  readonly url: string;
}

export interface GithubRepositoriesRequest {
  readonly space: number;
  /** Absent to list the accounts. */
  readonly installation?: number;
  /** From 1. */
  readonly page: number;
}

export interface GithubAccount {
  readonly id: number;
  readonly name: string;
}

export interface GithubRepository {
  readonly id: number;
  /** Owner, slash, repository. */
  readonly name: string;
  readonly visibility: string;
  /** Archived, disabled or without issues. */
  readonly unavailable: boolean;
}

export interface GithubRepositoriesAnswer {
  readonly items: readonly (GithubAccount | GithubRepository)[];
  readonly more: boolean;
}

export interface LinkGithubRequest {
  readonly project: number;
  readonly installation: number;
  readonly githubId: number;
  readonly page: number;
}

export interface ConnectRequest {
  readonly provider: Provider;
  readonly disconnect: true;
}

export interface ConnectAnswer {
  readonly url?: string;
}

export interface RetryRequest {
  readonly id: number;
  readonly kind: "task" | "project";
}

export interface SaveAvatarRequest {
  readonly seed: string;
}

export interface ChannelRequest {
  readonly channel_name: string;
  readonly socket_id: string;
}

/** Passed on to the live channel unread. */
export interface ChannelAuth {
  readonly auth: string;
  readonly channel_data?: string;
}

export type Nothing = Readonly<Record<string, never>>;
