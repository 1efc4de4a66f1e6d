export { StatusChip } from "./StatusChip";
export { NeutralChip, TagChip, tagTint } from "./TagChip";
export { PriorityFlag } from "./PriorityFlag";
