import { decodeSnapshot, isSnapshotAnswer } from "../records";
import { type ActionBody, sendAction } from "../transport";
import {
  ACTIONS,
  type ActionEntry,
  type ActionName,
  type AnswerOf,
  type BodyArgs,
  type DirectAction,
  type RequestOf,
  type SaveAction,
} from "./catalogue";
import type { GithubRepositoriesRequest } from "./fields";

/**
 * The answer as the client reads it. A snapshot is checked here, so a
 * malformed one fails as this action's error rather than later in a screen.
 * Any save answer that carries `tasks` is a new snapshot; a direct answer is
 * read as one only where the action promises it.
 */
export function readAnswer<A extends ActionName>(action: A, answer: unknown, via: "save" | "direct"): AnswerOf<A> {
  const entry: ActionEntry = ACTIONS[action];
  if (entry.snapshot || (via === "save" && isSnapshotAnswer(answer))) return decodeSnapshot(answer) as AnswerOf<A>;
  return answer as AnswerOf<A>;
}

/**
 * The body of a save: a JSON body gets the open workspace unless it names one
 * itself (null names none); a form always carries the open workspace.
 */
export function prepareSaveBody(body: ActionBody, space: number): ActionBody {
  if (body instanceof FormData) {
    const form = new FormData();
    for (const [key, value] of body) form.append(key, value);
    form.set("space", String(space));
    return form;
  }
  return body.space === undefined || body.space === null ? { ...body, space } : { ...body };
}

/** Sends an action directly: nothing is added and no save is held back. */
export async function sendDirect<A extends DirectAction>(action: A, ...[body]: BodyArgs<A>): Promise<AnswerOf<A>> {
  // Types keep screens from this; the check covers names that arrive untyped.
  const entry: ActionEntry = ACTIONS[action];
  if (entry.sent === "save") throw new Error(`The action "${action}" is sent through a save.`);
  return readAnswer(action, await sendAction(action, (body ?? {}) as ActionBody), "direct");
}

/** The sending half of the controller's save, for the open workspace `space`. */
export async function sendSave<A extends SaveAction>(action: A, space: number, body?: RequestOf<A>): Promise<AnswerOf<A>> {
  const prepared = prepareSaveBody((body ?? {}) as ActionBody, space);
  return readAnswer(action, await sendAction(action, prepared), "save");
}

/** The form of one attachment upload; the save adds the workspace. */
export function attachmentForm(task: number, file: File): FormData {
  const form = new FormData();
  form.set("task", String(task));
  form.set("file", file, file.name);
  return form;
}

export function avatarForm(file: File): FormData {
  const form = new FormData();
  form.set("avatar", file, file.name);
  return form;
}

/** Accounts are listed without an `installation` key at all; repositories only for a chosen account. */
export function repositoriesRequest(space: number, page: number, installation?: number): GithubRepositoriesRequest {
  return installation ? { space, installation, page } : { space, page };
}
