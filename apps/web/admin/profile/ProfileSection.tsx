import { Camera, Shuffle } from "lucide-react";
import { useId, useRef, type ChangeEvent } from "react";
import { avatarForm } from "../../core/actions";
import { useDialog, useShellActions, useWorkspace } from "../../workspace/shell";
import { AvatarChip, effectiveSeed, loadAvatarModule } from "../../shared/avatars";
import { PHOTO_TYPES, choosePhoto } from "./photo";
import "./profile.css";

/**
 * The signed-in person at the top of Settings: a shuffled picture to save, or
 * a photo to add, change or reset. The dialog stays open after each of them;
 * the answer's snapshot brings the new picture to every chip.
 */
export function ProfileSection() {
  const { data, inFlight } = useWorkspace();
  const { avatarChoice } = useDialog();
  const { runAction, setError, setNotice, setAvatarChoice } = useShellActions();
  const nameId = useId();
  const chooser = useRef<HTMLInputElement>(null);
  const me = data.me;
  const hasPhoto = Boolean(me.avatar_url);
  const offersPhoto = avatarChoice === null && data.avatarMaxBytes > 0;
  const shown = avatarChoice === null ? me : { ...me, avatar_seed: avatarChoice, avatar_url: undefined };

  const shuffle = async () => {
    let avatars;
    try {
      avatars = await loadAvatarModule();
    } catch {
      // Without the module there is nothing to shuffle; not worth a message.
      return;
    }
    setAvatarChoice(avatars.shuffleAvatar(avatarChoice ?? effectiveSeed(me)));
  };

  const saveChoice = (seed: string) =>
    void runAction("save-avatar", { seed }, () => {
      setAvatarChoice(null);
      setNotice("Avatar saved");
    });

  const photoChosen = (event: ChangeEvent<HTMLInputElement>) => {
    const choice = choosePhoto(event.target.files, data.avatarMaxBytes);
    // Cleared so that choosing the same file again still reports a change.
    event.target.value = "";
    if (choice.kind === "refused") setError(choice.message);
    if (choice.kind === "send") void runAction("upload-avatar", avatarForm(choice.file), () => setNotice("Photo updated"));
  };

  return (
    <section className="profile-section" aria-labelledby={nameId}>
      <div className="profile-person">
        <AvatarChip person={shown} size="profile" />
        <div className="profile-identity">
          <h3 id={nameId}>{me.name}</h3>
          {me.email && <span>{me.email}</span>}
        </div>
      </div>
      <div className="profile-actions">
        {!hasPhoto && (
          <button type="button" className="button" disabled={inFlight} onClick={() => void shuffle()}>
            <Shuffle size={15} aria-hidden="true" /> Shuffle avatar
          </button>
        )}
        {avatarChoice !== null && (
          <>
            <button type="button" className="button primary" disabled={inFlight} onClick={() => saveChoice(avatarChoice)}>
              Save avatar
            </button>
            <button type="button" className="button" disabled={inFlight} onClick={() => setAvatarChoice(null)}>
              Cancel
            </button>
          </>
        )}
        {offersPhoto && (
          <>
            <input ref={chooser} type="file" hidden aria-label="Choose profile photo" accept={PHOTO_TYPES} disabled={inFlight} onChange={photoChosen} />
            <button type="button" className="button" disabled={inFlight} onClick={() => chooser.current?.click()}>
              <Camera size={15} aria-hidden="true" /> {hasPhoto ? "Change photo" : "Add photo"}
            </button>
            {hasPhoto && (
              <button type="button" className="button" disabled={inFlight} onClick={() => void runAction("reset-avatar", {}, () => setNotice("Photo reset"))}>
                Reset photo
              </button>
            )}
          </>
        )}
      </div>
    </section>
  );
}
