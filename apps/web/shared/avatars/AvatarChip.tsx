import { useEffect, useMemo, useState } from "react";
import "./AvatarChip.css";
import { chipTitle, colourClass, effectiveSeed, initials, type AvatarPerson } from "./person";
import { pictureDrawn, useAvatarModule } from "./useAvatarModule";

/** Placements that change the chip's size; without one the chip is 29 pixels. */
export type AvatarSize = "profile" | "nav" | "group" | "card";

export interface AvatarChipProps {
  person?: AvatarPerson | null;
  size?: AvatarSize;
  className?: string;
}

/** A person as an uploaded photo, a picture generated from their seed, or initials. */
export function AvatarChip({ person, size, className }: AvatarChipProps) {
  // Addresses that failed in this chip; it never asks for them again.
  const [failedPhotos, setFailedPhotos] = useState<ReadonlySet<string>>(() => new Set());
  const [brokenPicture, setBrokenPicture] = useState<string | null>(null);

  const photo = person?.avatar_url && !failedPhotos.has(person.avatar_url) ? person.avatar_url : null;
  const seed = person ? effectiveSeed(person) : null;
  const avatars = useAvatarModule(seed !== null && photo === null, seed);

  // Drawn from the current seed during render, so a picture of an earlier seed
  // can never be shown.
  const generated = useMemo(() => {
    if (!avatars || seed === null || photo !== null) return null;
    try {
      return avatars.avatarImage(seed);
    } catch {
      return null;
    }
  }, [avatars, seed, photo]);

  const picture = photo ?? (generated !== brokenPicture ? generated : null);
  const drawnSeed = picture !== null && picture === generated ? seed : null;
  useEffect(() => {
    if (drawnSeed !== null) pictureDrawn(drawnSeed);
  }, [drawnSeed]);
  const classes = ["avatar", colourClass(person), size ? `avatar-${size}` : "", className ?? ""];

  return (
    <span className={classes.filter(Boolean).join(" ")} title={chipTitle(person)}>
      {picture ? (
        <img
          src={picture}
          alt=""
          referrerPolicy="no-referrer"
          draggable={false}
          onError={() => {
            if (picture === photo) setFailedPhotos((failed) => new Set(failed).add(picture));
            else setBrokenPicture(picture);
          }}
        />
      ) : person ? (
        initials(person.name)
      ) : (
        "–"
      )}
    </span>
  );
}
