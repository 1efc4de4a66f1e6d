export { SessionRoot } from "./SessionRoot";
export { BrandMark } from "./BrandMark";
export { createSnapshotCache, REFRESH_PERIOD_MS } from "./cache";
export { browserEnvironment, type SessionEnvironment, type Signal } from "./environment";
export { SAVE_RUNNING } from "./useSession";
export { sendLogin, DEVICE_NAME, type LoginFields } from "./login";
export type { Save, Subscribe, WorkspaceScreen, WorkspaceScreenProps } from "./types";
export type { SaveBody } from "./body";
export { codeOf, messageOf, statusOf } from "./failures";
