import { sendAction } from "../transport";

/** The name under which this device's session is listed. */
export const DEVICE_NAME = "Orbilo native";

export type LoginFields = Readonly<Record<string, string>>;

/**
 * Signs in or registers. Sent directly, not as a save, so no workspace id is
 * added; the transport keeps the tokens of the answer.
 */
export function sendLogin(fields: LoginFields, register: boolean): Promise<unknown> {
  return sendAction("login", { ...fields, register, device: DEVICE_NAME });
}
