export interface Stop {
  name: string;
  screen: string;
  steps: string[];
  shows: string;
  /** It leaves the page offline or with work kept on it: a tour takes it after every other stop. */
  last?: boolean;
}
/** What the avatar chips show: every person's picture, or (the avatar module kept away) initials. */
export type AvatarState = "pictures" | "initials";
export const STOPS: Stop[];
export const TOUR: Stop[];
export const CLOSE_DIALOGS: string;
export const SETTLED: string;
export function pageScript(body: string): string;
export function view(name: string, selector: string): Stop;
export function dialog(name: string, title: string | RegExp, steps: string[], options?: { loaded?: string }): Stop;
export function chipsNotShowing(state: AvatarState, within?: string): string;
export function reach(stop: Stop, run: (source: string) => Promise<unknown>, options?: { timeoutMs?: number; avatars?: AvatarState }): Promise<void>;
export function confirm(stop: Stop, run: (source: string) => Promise<unknown>): Promise<void>;
