import type { DeleteSpaceRequest, LeaveSpaceRequest } from "../../core/actions";
import type { Space } from "../../core/records";

/** Nobody is left without a workspace: deleting or leaving needs at least two. */
export const MIN_WORKSPACES = 2;

export function canRemoveWorkspace(spaces: readonly Space[]): boolean {
  return spaces.length >= MIN_WORKSPACES;
}

export type Removal = { label: "Delete"; dialog: "Delete workspace" } | { label: "Leave"; dialog: "Leave workspace" };

/** Owners delete their workspaces; everyone else leaves a shared one. */
export function removalOf(space: Space): Removal {
  return space.role === "owner" ? { label: "Delete", dialog: "Delete workspace" } : { label: "Leave", dialog: "Leave workspace" };
}

/** The typed name goes as it stands: the service compares it with the workspace's name. */
export function deleteSpaceRequest(space: number, current: number, typedName: string): DeleteSpaceRequest {
  return { space, current, name: typedName };
}

export function leaveSpaceRequest(space: number, current: number): LeaveSpaceRequest {
  return { space, current, name: null };
}
