// The screen renders the controller's records as they are; these names are the
// shell's shorthand for them.
export type { FeedEntry, Member, Project, Snapshot, Space, Task } from "../../core/records";
export type { Save, WorkspaceScreenProps as WorkspaceProps } from "../../core/session";
import type { AnswerOf, RequestOf, SaveAction } from "../../core/actions";

/** A save body: a JSON object or a multipart form. */
export type SaveBody = Readonly<Record<string, unknown>> | FormData;

/** The save operation as `runAction` calls it for any action; the action decides the body. */
export type RunSave = (action: SaveAction, body?: SaveBody) => Promise<unknown>;

/** The screen's step for every action but a task save: alert on failure, else `onDone` or close with a notice. */
export type RunAction = <A extends SaveAction>(action: A, payload: RequestOf<A>, onDone?: (answer: AnswerOf<A>) => void) => Promise<void>;
