import { afterEach, describe, expect, it, vi } from "vitest";
import { hasHost, hostCredential, invokeHost, readCredentialAhead } from "./index";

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

describe("readCredentialAhead", () => {
  // A host whose store holds `stored`; each call's answer is released by `answerAll`.
  function installStore(stored: string) {
    let value = stored;
    const waiting: (() => void)[] = [];
    const invoke = installHost(
      (_command, args) =>
        new Promise((resolve) => {
          const sent = (args as { value: string | null }).value;
          waiting.push(() => {
            if (sent === null) resolve(value);
            else resolve(((value = sent), ""));
          });
        }),
    );
    const answerAll = () => waiting.splice(0).forEach((answer) => answer());
    return { invoke, answerAll };
  }

  it("hands its answer to the first read only; later reads ask the store again", async () => {
    const { invoke, answerAll } = installStore("stored");
    readCredentialAhead();
    expect(invoke).toHaveBeenCalledTimes(1);
    const first = hostCredential();
    answerAll();
    await expect(first).resolves.toBe("stored");
    expect(invoke).toHaveBeenCalledTimes(1);
    const second = hostCredential();
    answerAll();
    await expect(second).resolves.toBe("stored");
    expect(invoke).toHaveBeenCalledTimes(2);
  });

  it.each([
    ["stored", "tok-2"],
    ["cleared", ""],
  ])("is not used once the token was %s meanwhile", async (_, written) => {
    const { answerAll } = installStore("tok-1");
    readCredentialAhead();
    const write = hostCredential(written);
    const read = hostCredential();
    answerAll();
    await write;
    await expect(read).resolves.toBe(written);
  });

  it("passes its failure to the first read", async () => {
    installHost(() => Promise.reject("OS credential store unavailable"));
    readCredentialAhead();
    await new Promise((settled) => setTimeout(settled)); // failed before anyone asked
    await expect(hostCredential()).rejects.toBe("OS credential store unavailable");
  });

  it("asks nothing without a host", async () => {
    const invoke = installHost(async () => "");
    vi.stubGlobal("isDesktopHost", undefined);
    readCredentialAhead();
    await expect(hostCredential()).resolves.toBe("");
    expect(invoke).not.toHaveBeenCalled();
  });
});
