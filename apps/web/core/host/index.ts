export type { HostBridge } from "./bridge";
export { CREDENTIAL_COMMAND, hasHost, invokeHost } from "./bridge";
export { hostCredential, readCredentialAhead } from "./credential";
export { keepsDataOnDisk } from "./profile";
