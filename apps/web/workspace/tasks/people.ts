export interface ScopedMember {
  id: number;
  role: string;
  projects?: readonly number[] | null;
}

/** Members assignable within a project: every non-guest, plus guests invited to it. */
export function visibleMembers<M extends ScopedMember>(members: readonly M[], project: number | null | undefined): M[] {
  if (project == null) return [...members];
  return members.filter((m) => m.role !== "guest" || (m.projects ?? []).includes(project));
}

/** First letters of the first two words, upper-cased: "Acme Design Team" gives "AD". */
export function initials(name: string): string {
  return name
    .trim()
    .split(/\s+/)
    .slice(0, 2)
    .map((word) => [...word][0] ?? "")
    .join("")
    .toUpperCase();
}
