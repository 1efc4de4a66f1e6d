// The fixed vocabularies of the service. Lists are in display order: board
// columns, menus and sorting all follow them.

export const STATUSES = ["Backlog", "To Do", "In Progress", "In Review", "Blocked", "Done"] as const;
export type Status = (typeof STATUSES)[number];
export const DEFAULT_STATUS: Status = "To Do";

const STATUS_TONES: Readonly<Record<Status, string>> = {
  Backlog: "#858699",
  "To Do": "#8e98aa",
  "In Progress": "#4385ea",
  "In Review": "#ef9b39",
  Blocked: "#da606d",
  Done: "#28ad82",
};

export function isStatus(value: unknown): value is Status {
  return typeof value === "string" && (STATUSES as readonly string[]).includes(value);
}

/** The colour of a status; a status the client does not know takes the Backlog tone. */
export function statusTone(status: string): string {
  return isStatus(status) ? STATUS_TONES[status] : STATUS_TONES.Backlog;
}

export type IssueState = "open" | "closed";

export function issueStateFor(status: string): IssueState {
  return status === "Done" ? "closed" : "open";
}

export function issueLabelFor(status: string): string {
  return "quil:" + status.toLowerCase().replaceAll(" ", "-");
}

export const PRIORITIES = ["High", "Medium", "Low"] as const;
export type Priority = (typeof PRIORITIES)[number];
export const DEFAULT_PRIORITY: Priority = "Medium";

const PRIORITY_TONES: Readonly<Record<Priority, string>> = { High: "#e76064", Medium: "#e8a03a", Low: "#57a0d2" };

/** The colour of a priority's flag; a priority the client does not know is grey. */
export function priorityTone(priority: string): string {
  return (PRIORITIES as readonly string[]).includes(priority) ? PRIORITY_TONES[priority as Priority] : "#8e98aa";
}

export const VIEWS = ["Board", "List", "Calendar", "Gantt"] as const;
export type View = (typeof VIEWS)[number];
export const DEFAULT_VIEW: View = "Board";

export const ROLES = ["owner", "member", "viewer", "guest"] as const;
export type Role = (typeof ROLES)[number];

/** Roles a workspace invitation code can grant. */
export const INVITE_ROLES = ["member", "viewer"] as const satisfies readonly Role[];

/** How a workspace in the list of the user's workspaces is labelled. */
export function spaceRoleLabel(role: string): "Owner" | "Shared" {
  return role === "owner" ? "Owner" : "Shared";
}

export const PROVIDERS = ["github", "gitlab"] as const;
export type Provider = (typeof PROVIDERS)[number];

export function providerName(provider: string): "GitHub" | "GitLab" {
  return provider === "github" ? "GitHub" : "GitLab";
}

export const SYNC_STATES = ["synced", "pending", "uncertain", "failed"] as const;
export type SyncState = (typeof SYNC_STATES)[number];

export const STYLED_TAGS = ["Design", "Backend", "Frontend", "QA", "Bug", "Content"] as const;

/** 1 to 6 for a styled tag written exactly so, 0 for any other text. */
export function tagStyleIndex(tag: string): number {
  return (STYLED_TAGS as readonly string[]).indexOf(tag) + 1;
}
