export { NoAnswerError, ServiceError, isNoAnswer, isServiceError, requestFailedText } from "./errors";
export { DEFAULT_DEVICE_API_ORIGIN, deviceApiOrigin } from "./origin";
export { checkResponse } from "./response";
export type { Answer } from "./response";
export { createTransport, refreshAccess, sendAction } from "./transport";
export type { ActionBody, RequestWatch, Transport, TransportOptions } from "./transport";
