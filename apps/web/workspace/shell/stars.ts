export function starsKey(spaceId: number): string {
  return `cq-stars-${spaceId}`;
}

/** The starred project ids of a workspace; a missing or unreadable entry reads as none. */
export function readStars(spaceId: number, storage: Storage = localStorage): number[] {
  try {
    const parsed: unknown = JSON.parse(storage.getItem(starsKey(spaceId)) ?? "[]");
    return Array.isArray(parsed) ? parsed.filter((id): id is number => Number.isInteger(id)) : [];
  } catch {
    return [];
  }
}

/** Writes the whole list back; a full or blocked storage keeps the stars for this page only. */
export function writeStars(spaceId: number, stars: readonly number[], storage: Storage = localStorage): void {
  try {
    storage.setItem(starsKey(spaceId), JSON.stringify(stars));
  } catch {
    // Nothing to recover: the in-memory list still applies until the page closes.
  }
}

export function toggleStar(stars: readonly number[], id: number): number[] {
  return stars.includes(id) ? stars.filter((s) => s !== id) : [...stars, id];
}

/** Starred projects first, each group in snapshot order. */
export function orderProjects<P extends { id: number }>(projects: readonly P[], stars: readonly number[]): P[] {
  const starred = new Set(stars);
  return [...projects.filter((p) => starred.has(p.id)), ...projects.filter((p) => !starred.has(p.id))];
}
