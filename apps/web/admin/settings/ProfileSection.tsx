import { useId } from "react";
import { useShell } from "../../workspace/shell";
import { AvatarChip } from "../avatars";

/** The signed-in person at the top of Settings; the avatar and photo choices belong here. */
export function ProfileSection() {
  const { data } = useShell();
  const nameId = useId();
  return (
    <section className="profile-section" aria-labelledby={nameId}>
      <AvatarChip person={data.me} size="profile" />
      <div className="profile-person">
        <h3 id={nameId}>{data.me.name}</h3>
        <span>{data.me.email}</span>
      </div>
    </section>
  );
}
