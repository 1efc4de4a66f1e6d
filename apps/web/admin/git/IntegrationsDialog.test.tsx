import { screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Provider, Snapshot } from "../../core/records";
import { fixtureSnapshot } from "../../workspace/shell/fixture";
import { dialog, renderWorkspace, sidebar } from "../testing";

const user = () => userEvent.setup({ delay: null });

function workspace(role: "owner" | "member", connected: Provider[], configured: Provider[]): Snapshot {
  return { ...fixtureSnapshot(role), connected, configured, gitCallbacks: {} };
}

async function openIntegrations(data: Snapshot, answer?: Parameters<typeof renderWorkspace>[1]) {
  const rendered = renderWorkspace(data, answer);
  await user().click(within(sidebar()).getByRole("button", { name: "Integrations" }));
  return rendered;
}

afterEach(() => vi.unstubAllGlobals());

describe("the Integrations dialog", () => {
  it("shows a non-owner both providers as rows with disabled buttons, whatever their state", async () => {
    await openIntegrations(workspace("member", ["github"], []));
    expect(screen.getByText("Only workspace owners can connect or disconnect providers.")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Disconnect GitHub" }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole("button", { name: "Connect GitLab" }) as HTMLButtonElement).disabled).toBe(true);
    expect(within(dialog()).getByText("OAuth setup needed")).toBeTruthy();
    expect(screen.queryByRole("link", { name: /Set up/ })).toBeNull();
  });

  it("shows an owner the setup panel for an unconfigured provider and Not connected for a configured one", async () => {
    await openIntegrations(workspace("owner", [], ["gitlab"]));
    expect(screen.getByText("Open Orbilo on the web to authorize a provider.")).toBeTruthy();
    const create = screen.getByRole("link", { name: "Set up GitHub" });
    expect(create.textContent).toContain("Create app");
    expect(create.getAttribute("target")).toBe("_blank");
    expect(within(dialog()).getByText("Not connected")).toBeTruthy();
    expect((screen.getByRole("button", { name: "Connect GitLab" }) as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText("Each Git action is optional. A status change updates the external issue only when selected.")).toBeTruthy();
  });

  it.each(["", "hooks/github", "javascript:alert(1)"])("shows the setup panel without a link for the callback %j", async (callback) => {
    await openIntegrations({ ...workspace("owner", [], []), gitCallbacks: { github: callback } });
    expect(screen.getByText("GitHub App callback URL")).toBeTruthy();
    expect(screen.queryByRole("link", { name: "Set up GitHub" })).toBeNull();
    expect(screen.getByRole("link", { name: "Set up GitLab" })).toBeTruthy();
  });

  it("disconnects, fetches the snapshot once and tells so when the answer has no address", async () => {
    const { save } = await openIntegrations(workspace("owner", ["github"], ["github"]), (action, _body, shown) =>
      action === "state" ? { ...shown, connected: [] } : {},
    );
    await user().click(screen.getByRole("button", { name: "Disconnect GitHub" }));
    expect(save.mock.calls.map(([action, body]) => [action, body])).toEqual([
      ["connect", { provider: "github", disconnect: true }],
      ["state", {}],
    ]);
    expect(await screen.findByText("GitHub disconnected")).toBeTruthy();
    expect(screen.getByRole("dialog")).toBeTruthy();
    expect(await within(dialog()).findByText("Not connected")).toBeTruthy();
  });

  it("leaves for the address a disconnect answers with, remembering the workspace", async () => {
    const assign = vi.fn();
    vi.stubGlobal("location", { ...window.location, assign });
    const { save } = await openIntegrations(workspace("owner", ["gitlab"], ["gitlab"]), () => ({ url: "https://gitlab.example/revoke" }));
    await user().click(screen.getByRole("button", { name: "Disconnect GitLab" }));
    expect(assign).toHaveBeenCalledWith("https://gitlab.example/revoke");
    expect(localStorage.getItem("cq-space")).toBe(String(fixtureSnapshot().space.id));
    expect(save).toHaveBeenCalledTimes(1);
  });

  it("does not follow an address that is not a web address", async () => {
    const assign = vi.fn();
    vi.stubGlobal("location", { ...window.location, assign });
    const { save } = await openIntegrations(workspace("owner", ["github"], ["github"]), (action, _body, shown) =>
      action === "state" ? shown : { url: "javascript:alert(1)" },
    );
    await user().click(screen.getByRole("button", { name: "Disconnect GitHub" }));
    expect(await screen.findByText("GitHub disconnected")).toBeTruthy();
    expect(assign).not.toHaveBeenCalled();
    expect(save).toHaveBeenCalledTimes(2);
  });

  it("keeps the dialog open with the message when disconnecting fails", async () => {
    await openIntegrations(workspace("owner", ["github"], ["github"]), () => {
      throw new Error("");
    });
    await user().click(screen.getByRole("button", { name: "Disconnect GitHub" }));
    expect((await within(dialog()).findByRole("alert")).textContent).toBe("Please try again.");
  });
});
