import { webAddress, type Provider } from "../../core/records";

// Where an owner sets up a provider's OAuth application. Connecting itself is
// done in the web or phone client; this client only shows the way there.

const PROVIDER_SITES: Record<Provider, string> = { github: "https://github.com", gitlab: "https://gitlab.com" };

/** The OAuth callback address: the server's own entry, else the device API origin's default path. */
export function callbackAddress(provider: Provider, callbacks: Readonly<Partial<Record<Provider, string>>>, apiOrigin: string): string {
  return callbacks[provider] ?? `${apiOrigin}/api/oauth/${provider}/callback`;
}

/**
 * The provider page that registers the application, with the callback filled in for GitHub;
 * null when the callback is not an absolute http or https address, which no provider
 * would accept: the setup panel then offers no link.
 */
export function setupAddress(provider: Provider, callback: string): string | null {
  if (webAddress(callback) === null) return null;
  if (provider === "gitlab") return `${PROVIDER_SITES.gitlab}/-/user_settings/applications`;
  const query = new URLSearchParams([
    ["url", new URL(callback).origin],
    ["callback_urls[]", callback],
    ["issues", "write"],
    ["webhook_active", "false"],
  ]);
  return `${PROVIDER_SITES.github}/settings/apps/new?${query}`;
}
