import type { Provider } from "../../core/records";

export type ProviderStatus = "Connected" | "Not connected" | "OAuth setup needed";

/** The status line of a provider in the Integrations dialog. */
export function providerStatus(provider: Provider, connected: readonly Provider[], configured: readonly Provider[]): ProviderStatus {
  if (connected.includes(provider)) return "Connected";
  return configured.includes(provider) ? "Not connected" : "OAuth setup needed";
}

/** Owners set up a provider that is neither connected nor configured; everything else is a status row. */
export function showsSetupPanel(isOwner: boolean, status: ProviderStatus): boolean {
  return isOwner && status === "OAuth setup needed";
}
