// Rules for what a chip shows of a person, kept apart from the avatar module so
// that they cost nothing at start-up.

/** The fields of a member (or the current user) that a chip reads. */
export interface AvatarPerson {
  id: number;
  name: string;
  avatar_url?: string | null;
  avatar_seed?: string | null;
}

export function effectiveSeed(person: Pick<AvatarPerson, "id" | "avatar_seed">): string {
  return person.avatar_seed ? person.avatar_seed : `user-${person.id}`;
}

/** First letters of the first two words, upper-cased: "Acme Design Team" gives "AD". */
export function initials(name: string): string {
  return name
    .trim()
    .split(/\s+/)
    .slice(0, 2)
    .map((word) => firstCharacter(word))
    .join("")
    .toUpperCase();
}

// A letter outside the Basic Multilingual Plane is two UTF-16 units; taking
// only one would leave half a surrogate pair on screen.
function firstCharacter(word: string): string {
  const cp = word.codePointAt(0);
  return cp === undefined ? "" : String.fromCodePoint(cp);
}

export function colourClass(person: Pick<AvatarPerson, "id"> | null | undefined): string {
  if (!person) return "av0";
  const k = ((person.id % 6) + 6) % 6;
  return `av${k}`;
}

export function chipTitle(person: Pick<AvatarPerson, "name"> | null | undefined): string {
  return person?.name ? person.name : "Unassigned";
}
