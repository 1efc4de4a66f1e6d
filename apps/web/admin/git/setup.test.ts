import { describe, expect, it } from "vitest";
import { callbackAddress, setupAddress } from "./setup";

const api = "https://api.orbilo.test:8443";

describe("provider set-up addresses", () => {
  it.each([
    ["github", {}, `${api}/api/oauth/github/callback`],
    ["gitlab", {}, `${api}/api/oauth/gitlab/callback`],
    ["github", { github: "https://hooks.example.com/gh" }, "https://hooks.example.com/gh"],
    ["gitlab", { github: "https://hooks.example.com/gh" }, `${api}/api/oauth/gitlab/callback`],
  ] as const)("the %s callback with %j is %s", (provider, callbacks, expected) => {
    expect(callbackAddress(provider, callbacks, api)).toBe(expected);
  });

  it("registers a GitHub App with the callback twice: as the address and, by its origin, as the home page", () => {
    const address = new URL(setupAddress("github", `${api}/api/oauth/github/callback`) ?? "");
    expect(address.origin + address.pathname).toBe("https://github.com/settings/apps/new");
    expect([...address.searchParams]).toEqual([
      ["url", api],
      ["callback_urls[]", `${api}/api/oauth/github/callback`],
      ["issues", "write"],
      ["webhook_active", "false"],
    ]);
  });

  it("sends GitLab owners to their applications page without a query", () => {
    expect(setupAddress("gitlab", `${api}/api/oauth/gitlab/callback`)).toBe("https://gitlab.com/-/user_settings/applications");
  });

  it.each(["github", "gitlab"] as const)("offers no %s link for a callback that is not an absolute http(s) address", (provider) => {
    for (const callback of ["", "   ", "/api/oauth/github/callback", "localhost:8443/cb", "javascript:alert(1)", "ftp://files.example.com/cb"]) {
      expect(setupAddress(provider, callback), callback).toBeNull();
    }
    expect(setupAddress(provider, "http://intranet.example:8080/cb")).not.toBeNull();
  });
});
