import "./Chip.css";
import { initials } from "../tasks/people";
import type { Person } from "./types";

// Stand-in for the avatar chip until the avatars module lands; same props.
export function AvatarChip({ person, size }: { person?: Person | null; size?: "profile" | "nav" | "group" | "card" }) {
  const k = person ? ((person.id % 6) + 6) % 6 : 0;
  return (
    <span className={`avatar av${k}${size ? ` avatar-${size}` : ""}`} title={person?.name || "Unassigned"}>
      {person ? initials(person.name) : "–"}
    </span>
  );
}
