// The page side of the desktop host: a presence flag and one bridge object,
// both placed on the global object by the host before any script runs.

export interface HostBridge {
  invoke(command: string, args: Record<string, unknown>, options?: unknown): Promise<unknown>;
}

declare global {
  var isDesktopHost: boolean | undefined;
  var hostBridge: HostBridge | undefined;
}

export const CREDENTIAL_COMMAND = "quil_credential";

export function hasHost(): boolean {
  return globalThis.isDesktopHost === true;
}

export function invokeHost(command: string, args: Record<string, unknown> = {}, options?: unknown): Promise<unknown> {
  const bridge = globalThis.hostBridge;
  if (!bridge || typeof bridge.invoke !== "function") {
    return Promise.reject(new Error("The desktop host bridge is not available."));
  }
  return bridge.invoke(command, args, options);
}
