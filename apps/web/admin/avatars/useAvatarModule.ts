import { useEffect, useState } from "react";
import { loadAvatarModule, loadedAvatarModule, type AvatarModule } from "./loadAvatarModule";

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
        if (live) setAvatars(m);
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
