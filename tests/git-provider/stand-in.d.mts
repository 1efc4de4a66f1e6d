export const GITHUB_USER: string;
export const GITLAB_USER: string;
export interface StandIn {
  base: string;
  certificate: string;
  caFile: string;
  env: Record<string, string>;
  stop(): Promise<void>;
}
export function startStandIn(options?: { appId?: string }): Promise<StandIn>;
