export interface Stop {
  name: string;
  steps: string[];
  ready: string;
  available?: string;
  dialog: boolean;
}
export const STOPS: Stop[];
export const CLOSE_DIALOGS: string;
export const SETTLED: string;
export function pageScript(body: string): string;
export function reach(stop: Stop, run: (source: string) => Promise<unknown>, options?: { timeoutMs?: number }): Promise<boolean>;
