export { TeamDialog } from "./TeamDialog";
export { RemoveMemberDialog } from "./RemoveMember";
