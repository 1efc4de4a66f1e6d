import { useEffect, useState } from "react";
import { takingTurns } from "../../core/turns";
import { loadAvatarModule, loadedAvatarModule, type AvatarModule } from "./loadAvatarModule";

// Every chip on a board gets its picture when the module arrives; each picture is an
// image the browser reads and draws on the main thread, so they arrive a few at a time.
const PICTURES_PER_TASK = 6;
const inTurn = takingTurns(PICTURES_PER_TASK);

/**
 * The avatar module once it is available, starting the shared load when
 * `wanted`. Null while loading, and for good when the load fails.
 */
export function useAvatarModule(wanted: boolean): AvatarModule | null {
  const [avatars, setAvatars] = useState(loadedAvatarModule);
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
