import type { Snapshot, Task } from "../records";
import type * as F from "./fields";

/** Every action the client sends: its request and the answer it reads. */
export interface ActionTypes {
  login: { request: F.LoginRequest; answer: F.Tokens };
  refresh: { request: F.RefreshRequest; answer: F.Tokens };
  logout: { request: F.LogoutRequest; answer: F.LogoutAnswer };
  security: { request: F.SecurityRequest; answer: F.SecurityAnswer };
  devices: { request: F.DevicesRequest; answer: F.DevicesAnswer };
  state: { request: F.StateRequest; answer: Snapshot };
  space: { request: F.SpaceRequest; answer: F.Unread };
  join: { request: F.JoinRequest; answer: F.Unread };
  "delete-space": { request: F.DeleteSpaceRequest; answer: F.Unread };
  "leave-space": { request: F.LeaveSpaceRequest; answer: F.Unread };
  invite: { request: F.InviteRequest; answer: F.InviteAnswer };
  "invite-project": { request: F.InviteProjectRequest; answer: F.InviteProjectAnswer };
  remove: { request: F.RemoveRequest; answer: F.Unread };
  project: { request: F.ProjectRequest; answer: Snapshot };
  "delete-project": { request: F.DeleteProjectRequest; answer: Snapshot };
  task: { request: F.TaskRequest; answer: F.TaskAnswer };
  delete: { request: F.TaskRequest; answer: F.Unread };
  comment: { request: F.CommentRequest; answer: F.Unread };
  "upload-attachment": { request: FormData; answer: F.Unread };
  "download-attachment": { request: F.AttachmentRequest; answer: F.DownloadAnswer };
  "delete-attachment": { request: F.AttachmentRequest; answer: F.Unread };
  "github-repositories": { request: F.GithubRepositoriesRequest; answer: F.GithubRepositoriesAnswer };
  "link-github": { request: F.LinkGithubRequest; answer: F.Unread };
  connect: { request: F.ConnectRequest; answer: F.ConnectAnswer };
  retry: { request: F.RetryRequest; answer: F.Unread };
  "save-avatar": { request: F.SaveAvatarRequest; answer: F.Unread };
  "upload-avatar": { request: FormData; answer: F.Unread };
  "reset-avatar": { request: F.Nothing; answer: F.Unread };
  channel: { request: F.ChannelRequest; answer: F.ChannelAuth };
}

export type ActionName = keyof ActionTypes;
export type RequestOf<A extends ActionName> = ActionTypes[A]["request"];
export type AnswerOf<A extends ActionName> = ActionTypes[A]["answer"];

/**
 * How an action is sent: through the controller's save (one at a time, with
 * the open workspace added) or directly. `state` goes both ways: the snapshot
 * fetch sends it directly, workspace switches save it.
 */
export type Sending = "save" | "direct" | "both";

export interface ActionEntry {
  readonly sent: Sending;
  /** The answer must be a whole snapshot. */
  readonly snapshot?: true;
  readonly multipart?: true;
}

export const ACTIONS = {
  login: { sent: "direct" },
  refresh: { sent: "direct" },
  logout: { sent: "save" },
  security: { sent: "direct" },
  devices: { sent: "direct" },
  state: { sent: "both", snapshot: true },
  space: { sent: "save" },
  join: { sent: "save" },
  "delete-space": { sent: "save" },
  "leave-space": { sent: "save" },
  invite: { sent: "save" },
  "invite-project": { sent: "save" },
  remove: { sent: "save" },
  project: { sent: "save", snapshot: true },
  "delete-project": { sent: "save", snapshot: true },
  task: { sent: "save", snapshot: true },
  delete: { sent: "save" },
  comment: { sent: "save" },
  "upload-attachment": { sent: "save", multipart: true },
  "download-attachment": { sent: "save" },
  "delete-attachment": { sent: "save" },
  "github-repositories": { sent: "direct" },
  "link-github": { sent: "save" },
  connect: { sent: "save" },
  retry: { sent: "save" },
  "save-avatar": { sent: "save" },
  "upload-avatar": { sent: "save", multipart: true },
  "reset-avatar": { sent: "save" },
  channel: { sent: "direct" },
} as const satisfies { readonly [A in ActionName]: ActionEntry };

type SentAs<S extends Sending> = {
  [A in ActionName]: (typeof ACTIONS)[A]["sent"] extends S | "both" ? A : never;
}[ActionName];

/** Actions a screen sends through the controller's save. */
export type SaveAction = SentAs<"save">;
/** Actions sent straight through the transport. */
export type DirectAction = SentAs<"direct">;

/** The body argument: optional where every request field is. */
export type BodyArgs<A extends ActionName> = object extends RequestOf<A> ? [body?: RequestOf<A>] : [body: RequestOf<A>];

/** What a save of task work may say about it, for the outbox. */
export interface SaveOptions {
  /** The task as editing began, when the caller knows it; a newer one may have arrived meanwhile. */
  readonly base?: Task | null;
  /** The outbox entry whose work this save does again (after an Edit): it goes once this is sent or kept. */
  readonly replaces?: number;
}

/** The controller's save operation, as screens call it. */
export type Save = <A extends SaveAction>(action: A, ...args: [...BodyArgs<A>, options?: SaveOptions]) => Promise<AnswerOf<A>>;
