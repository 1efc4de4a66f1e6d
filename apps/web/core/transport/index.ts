export { NO_ANSWER_TEXT, NoAnswerError, ServiceError, isNoAnswer, isServiceError, requestFailedText } from "./errors";
export { DEFAULT_DEVICE_API_ORIGIN, deviceApiOrigin } from "./origin";
export { AnswerBytes } from "./body";
export { answerBytes, checkResponse, rememberSource } from "./response";
export type { Answer } from "./response";
export { createTransport, newRequestId, onReach, refreshAccess, sendAction, sessionTag, tokenTag } from "./transport";
export type { ActionBody, ReachListener, RequestWatch, Transport, TransportOptions } from "./transport";
