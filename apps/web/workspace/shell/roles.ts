export interface Permissions {
  isOwner: boolean;
  isViewer: boolean;
  /** Members and owners; viewers and guests create no projects. */
  canCreateProject: boolean;
}

export function permissionsFor(role: string): Permissions {
  return {
    isOwner: role === "owner",
    isViewer: role === "viewer",
    canCreateProject: role !== "viewer" && role !== "guest",
  };
}

/** The role as shown under the user's name: first letter capitalised. */
export function roleLabel(role: string): string {
  return role.charAt(0).toUpperCase() + role.slice(1);
}
