// The chip and its rules. The drawing code stays behind loadAvatarModule.
export { AvatarChip, type AvatarChipProps, type AvatarSize } from "./AvatarChip";
export { chipTitle, colourClass, effectiveSeed, initials, type AvatarPerson } from "./person";
export { loadAvatarModule, type AvatarModule } from "./loadAvatarModule";
