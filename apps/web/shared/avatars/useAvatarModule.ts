import { useEffect, useState } from "react";
import { nextFrame, takingTurns } from "../../core/turns";
import { loadAvatarModule, loadedAvatarModule, type AvatarModule } from "./loadAvatarModule";

// Every chip on a board gets its picture when the module arrives; each picture is an
// image the browser reads and draws on the main thread (about 3 ms for each new one),
// so they arrive a few to a frame. A turn per task was not enough: React rendered the
// chips of several turns together and the browser read all their pictures at once.
const PICTURES_PER_FRAME = 4;
const inTurn = takingTurns(PICTURES_PER_FRAME, nextFrame);

// Seeds whose picture a chip has drawn: the browser has read that picture already, so
// the next chip of the same seed (a card scrolled into view) draws it at once.
const drawn = new Set<string>();

/** Notes that a chip shows the picture of `seed`. */
export function pictureDrawn(seed: string): void {
  drawn.add(seed);
}

/**
 * The avatar module once it is available, starting the shared load when `wanted`.
 * Null while loading, and for good when the load fails. A chip whose picture (that
 * of `seed`) is new to this window waits for its turn, even when the module is there.
 */
export function useAvatarModule(wanted: boolean, seed: string | null): AvatarModule | null {
  const [avatars, setAvatars] = useState(() => (seed !== null && drawn.has(seed) ? loadedAvatarModule() : null));
  useEffect(() => {
    if (!wanted || avatars) return;
    let live = true;
    loadAvatarModule().then(
      (m) => {
        inTurn(() => {
          if (live) setAvatars(m);
        });
      },
      () => {
        // Initials stay; a missing picture is not worth a message.
      },
    );
    return () => {
      live = false;
    };
  }, [wanted, avatars]);
  return avatars;
}
