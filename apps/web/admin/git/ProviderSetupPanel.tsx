import { ExternalLink } from "lucide-react";
import { deviceApiOrigin } from "../../core/actions";
import { providerName, type Provider, type Snapshot } from "../../core/records";
import { ProviderIcon } from "../../workspace/shell";
import { callbackAddress, setupAddress } from "./setup";
import "./git.css";

const TEXTS: Record<Provider, { link: string; caption: string; section: string; step: string }> = {
  github: {
    link: "Create app",
    caption: "GitHub App callback URL",
    section: "Optional server-wide setup",
    step: "Register a GitHub App, enable Issues read and write, and install it on the repositories you want to link.",
  },
  gitlab: {
    link: "Set up",
    caption: "GitLab redirect URI",
    section: "Server setup instructions",
    step: "Add a confidential application with the redirect URI above and the api scope.",
  },
};

/** How an owner sets up a provider that is neither configured on the server nor connected. */
export function ProviderSetupPanel({ provider, callbacks }: { provider: Provider; callbacks: Snapshot["gitCallbacks"] }) {
  const name = providerName(provider);
  const texts = TEXTS[provider];
  const callback = callbackAddress(provider, callbacks, deviceApiOrigin());
  const setup = setupAddress(provider, callback);
  return (
    <div className="provider-setup">
      <div className="provider-setup-row">
        <span className="provider-setup-name">
          <ProviderIcon provider={provider} />
          {name}
        </span>
        {setup !== null && (
          <a className="button primary small" href={setup} target="_blank" rel="noopener noreferrer" aria-label={`Set up ${name}`}>
            {texts.link}
            <ExternalLink size={14} aria-hidden="true" />
          </a>
        )}
      </div>
      <div className="provider-setup-callback">
        <span>{texts.caption}</span>
        <code>{callback}</code>
      </div>
      {provider === "github" && <p className="muted-text">Connect GitHub on the web or phone.</p>}
      <details className="provider-setup-more">
        <summary>{texts.section}</summary>
        <p>{texts.step}</p>
        <p>
          Set {provider.toUpperCase()}_CLIENT_ID and {provider.toUpperCase()}_CLIENT_SECRET in the server environment. Restart the API and worker, then reopen
          Integrations.
        </p>
      </details>
    </div>
  );
}

/** Where to go when GitHub is not connected: the web or phone client, or the set-up first. */
export function GitHubHint({ configured, callbacks }: { configured: readonly Provider[]; callbacks: Snapshot["gitCallbacks"] }) {
  if (configured.includes("github")) return <p className="muted-text">Connect GitHub in Orbilo on the web or phone.</p>;
  return <ProviderSetupPanel provider="github" callbacks={callbacks} />;
}
