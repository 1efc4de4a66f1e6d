export { ServiceError, isServiceError, requestFailedText } from "./errors";
export { DEFAULT_DEVICE_API_ORIGIN, deviceApiOrigin } from "./origin";
export { checkResponse } from "./response";
export type { Answer } from "./response";
export { createTransport, refreshAccess, sendAction } from "./transport";
export type { ActionBody, Transport, TransportOptions } from "./transport";
