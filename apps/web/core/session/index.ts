export { SessionRoot } from "./SessionRoot";
export { BrandMark } from "./BrandMark";
export { HoldingScreen } from "./HoldingScreen";
export { createSnapshotCache, REFRESH_PERIOD_MS } from "./cache";
export { browserEnvironment, type SessionEnvironment, type Signal } from "./environment";
export { SAVE_RUNNING } from "./useSession";
export type { Save, SignInScreen, Subscribe, WorkspaceScreen, WorkspaceScreenProps } from "./types";
export { codeOf, messageOf, statusOf } from "./failures";
export { writeOpenSpace } from "./storage";
