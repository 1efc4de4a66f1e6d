import { messageOf, needsSignIn, statusOf } from "./failures";

export type ScreenChoice =
  | { readonly kind: "sign-in" }
  | { readonly kind: "holding"; readonly message: string | null }
  | { readonly kind: "workspace"; readonly offline: boolean };

export interface EntryView {
  readonly signedOut: boolean;
  readonly hasData: boolean;
  readonly error: unknown;
}

/** What the window shows for the controller's state. */
export function chooseScreen({ signedOut, hasData, error }: EntryView): ScreenChoice {
  const failed = error !== null && error !== undefined;
  if (signedOut || (failed && needsSignIn(error))) return { kind: "sign-in" };
  if (!hasData || (failed && statusOf(error) === 403)) {
    return { kind: "holding", message: failed ? messageOf(error, "Unable to open the workspace.") : null };
  }
  return { kind: "workspace", offline: failed };
}
