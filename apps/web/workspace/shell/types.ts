// The screen renders the controller's records as they are; these names are the
// shell's shorthand for them.
export type { FeedEntry, Member, Project, Snapshot, Space, Task } from "../../core/records";
export type { Save, SaveBody, WorkspaceScreenProps as WorkspaceProps } from "../../core/session";
