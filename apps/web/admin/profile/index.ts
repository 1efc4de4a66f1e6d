// The person's own picture in Settings: shuffled avatars and profile photos.
export { ProfileSection } from "./ProfileSection";
