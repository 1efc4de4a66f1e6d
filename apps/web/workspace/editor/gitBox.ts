import { issueLabelFor, issueStateFor, type Project, type Snapshot, type Task } from "../../core/records";

/** What the Git box offers, decided in this order. */
export type GitOffer =
  | { readonly kind: "link-pending" }
  | { readonly kind: "reconnect" }
  | { readonly kind: "sync-pending"; readonly text: string }
  | { readonly kind: "update" }
  | { readonly kind: "create" };

export const LINK_PENDING_TEXT = "Repository link pending. Check repository details.";
export const RECONNECT_TEXT = "Reconnect the provider in Integrations.";

/** The linked project of the task when the user gets a Git box for it; guests never do. */
export function gitProject(snapshot: Snapshot, task: Task): Project | null {
  if (snapshot.space.role === "guest" || task.project === null) return null;
  const project = snapshot.projects.find((p) => p.id === task.project);
  return project?.provider ? project : null;
}

export function gitOffer(snapshot: Snapshot, project: Project, task: Task): GitOffer {
  if (project.sync !== "synced") return { kind: "link-pending" };
  if (!project.provider || !snapshot.connected.includes(project.provider)) return { kind: "reconnect" };
  if (task.sync === "uncertain" || task.sync === "pending") return { kind: "sync-pending", text: task.error || "Sync pending" };
  if (task.issue !== undefined && task.issue !== null) return { kind: "update" };
  return { kind: "create" };
}

/** The update choice names what the issue will become with the status chosen in the form. */
export function updateIssueLabel(status: string): string {
  return `Update linked issue · ${issueStateFor(status)} · ${issueLabelFor(status)}`;
}

/** Both flags go with every save; each is true only when its choice is offered and ticked. */
export function issueFlags(offer: GitOffer | null, ticked: { createIssue: boolean; updateIssue: boolean }) {
  return {
    createIssue: offer?.kind === "create" && ticked.createIssue,
    updateIssue: offer?.kind === "update" && ticked.updateIssue,
  };
}
