export { ACTIONS } from "./catalogue";
export type {
  ActionEntry,
  ActionName,
  ActionTypes,
  AnswerOf,
  BodyArgs,
  DirectAction,
  RequestOf,
  Save,
  SaveOptions,
  SaveAction,
  Sending,
} from "./catalogue";
export * from "./fields";
export { attachmentForm, avatarForm, prepareSaveBody, readAnswer, repositoriesRequest, sendDirect, sendSave } from "./send";
// Screens may not reach into the transport; what they need of it comes from here.
export { ServiceError, deviceApiOrigin, isServiceError } from "../transport";
