export type {
  Attachment,
  CheckItem,
  CurrentUser,
  Day,
  FeedEntry,
  Member,
  Project,
  Snapshot,
  Space,
  SyncValue,
  Task,
} from "./types";
export {
  DEFAULT_PRIORITY,
  DEFAULT_STATUS,
  DEFAULT_VIEW,
  INVITE_ROLES,
  PRIORITIES,
  PROVIDERS,
  ROLES,
  STATUSES,
  STYLED_TAGS,
  SYNC_STATES,
  VIEWS,
  isStatus,
  issueLabelFor,
  issueStateFor,
  priorityTone,
  providerName,
  spaceRoleLabel,
  statusTone,
  tagStyleIndex,
} from "./vocabularies";
export type { IssueState, Priority, Provider, Role, Status, SyncState, View } from "./vocabularies";
export { assigneesOf, attachmentsOf, editTask, isAssignable, taskTemplate, withAssignees } from "./tasks";
export { webAddress } from "./address";
export { compareDays, dayAtNoon, dayOf, isDay, today } from "./days";
export { SnapshotError, answerOf, decodeSnapshot, decodeSnapshotInSlices, isSnapshotAnswer } from "./decode";
