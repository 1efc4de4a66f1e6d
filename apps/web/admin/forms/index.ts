export { CopyButton, NO_CLIPBOARD } from "./CopyButton";
export { TextField } from "./TextField";
