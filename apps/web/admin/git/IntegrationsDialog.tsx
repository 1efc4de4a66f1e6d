import { ExternalLink } from "lucide-react";
import { PROVIDERS, providerName, webAddress, type Provider } from "../../core/records";
import { messageOf, writeOpenSpace } from "../../core/session";
import { ProviderIcon, useShellActions, useWorkspace } from "../../workspace/shell";
import { providerStatus, showsSetupPanel } from "./integrations";
import { ProviderSetupPanel } from "./ProviderSetupPanel";
import "./git.css";

/** The body of "Integrations": each provider's state, and disconnecting for owners. */
export function IntegrationsDialog() {
  const { data, save, busy, isOwner } = useWorkspace();
  const { setError, setNotice } = useShellActions();

  const disconnect = async (provider: Provider) => {
    setError("");
    try {
      const answer = (await save("connect", { provider, disconnect: true })) as { url?: unknown } | undefined;
      // Only a web address may take the window away; anything else is ignored.
      const url = webAddress(answer?.url);
      if (url) {
        writeOpenSpace(data.space.id);
        window.location.assign(url);
        return;
      }
      await save("state", {});
      setNotice(`${providerName(provider)} disconnected`);
    } catch (failure) {
      setError(messageOf(failure, "Please try again."));
    }
  };

  return (
    <div className="git-dialog">
      <p className="muted-text">{isOwner ? "Open Orbilo on the web to authorize a provider." : "Only workspace owners can connect or disconnect providers."}</p>
      {PROVIDERS.map((provider) => {
        const name = providerName(provider);
        const status = providerStatus(provider, data.connected, data.configured);
        if (showsSetupPanel(isOwner, status)) return <ProviderSetupPanel key={provider} provider={provider} callbacks={data.gitCallbacks} />;
        return (
          <div key={provider} className="provider-row">
            <ProviderIcon provider={provider} />
            <span className="provider-row-text">
              <span className="provider-row-name">{name}</span>
              <span className="provider-row-status">{status}</span>
            </span>
            {status === "Connected" ? (
              <button type="button" className="button small" aria-label={`Disconnect ${name}`} disabled={!isOwner || busy} onClick={() => void disconnect(provider)}>
                Disconnect
              </button>
            ) : (
              <button type="button" className="button primary small" aria-label={`Connect ${name}`} disabled>
                Connect
                <ExternalLink size={14} aria-hidden="true" />
              </button>
            )}
          </div>
        );
      })}
      <p className="muted-text">Each Git action is optional. A status change updates the external issue only when selected.</p>
    </div>
  );
}
