import { afterEach, describe, expect, it, vi } from "vitest";
import { hasHost, hostCredential, invokeHost } from "./index";

function installHost(invoke: (...args: unknown[]) => Promise<unknown>) {
  const spy = vi.fn(invoke);
  vi.stubGlobal("isDesktopHost", true);
  vi.stubGlobal("hostBridge", { invoke: spy });
  return spy;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("hasHost", () => {
  it.each<[unknown, boolean]>([
    [true, true],
    [false, false],
    ["true", false],
    [undefined, false],
  ])("isDesktopHost %j means %s", (flag, expected) => {
    vi.stubGlobal("isDesktopHost", flag);
    expect(hasHost()).toBe(expected);
  });
});

describe("invokeHost", () => {
  it("passes the command, the arguments and the options through", async () => {
    const invoke = installHost(async () => "ok");
    const options = { headers: {} };
    await expect(invokeHost("cmd", { a: 1 }, options)).resolves.toBe("ok");
    expect(invoke).toHaveBeenCalledWith("cmd", { a: 1 }, options);
  });

  it("sends an empty argument object by default", async () => {
    const invoke = installHost(async () => "");
    await invokeHost("cmd");
    expect(invoke).toHaveBeenCalledWith("cmd", {}, undefined);
  });

  it("fails readably when the page has no bridge", async () => {
    vi.stubGlobal("hostBridge", undefined);
    await expect(invokeHost("cmd")).rejects.toThrow("The desktop host bridge is not available.");
  });
});

describe("hostCredential", () => {
  it.each<[string, string | undefined, unknown]>([
    ["reads with no argument", undefined, null],
    ["stores a token", "tok-1", "tok-1"],
    ["clears with the empty string", "", ""],
  ])("%s", async (_, value, sent) => {
    const invoke = installHost(async () => (value === undefined ? "stored" : ""));
    await expect(hostCredential(value)).resolves.toBe(value === undefined ? "stored" : "");
    expect(invoke).toHaveBeenCalledWith("quil_credential", { value: sent }, undefined);
  });

  it("rejects with the host's error text unchanged", async () => {
    installHost(() => Promise.reject("OS credential store unavailable"));
    await expect(hostCredential()).rejects.toBe("OS credential store unavailable");
  });

  it("keeps the token in page memory only when no host is present", async () => {
    const invoke = installHost(async () => "");
    vi.stubGlobal("isDesktopHost", undefined);
    await hostCredential("page-token");
    await expect(hostCredential()).resolves.toBe("page-token");
    await hostCredential("");
    await expect(hostCredential()).resolves.toBe("");
    expect(invoke).not.toHaveBeenCalled();
  });
});
