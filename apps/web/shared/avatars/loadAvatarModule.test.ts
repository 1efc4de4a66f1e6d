import { afterEach, describe, expect, it, vi } from "vitest";

// Each case imports a fresh loader, so its once-only state starts empty.
async function freshLoader() {
  vi.resetModules();
  return import("./loadAvatarModule");
}

afterEach(() => {
  vi.doUnmock("./avatarModule");
});

describe("loadAvatarModule", () => {
  it("loads the module once and shares it", async () => {
    const evaluated = vi.fn();
    vi.doMock("./avatarModule", () => {
      evaluated();
      return { avatarImage: (seed: string) => `img:${seed}` };
    });
    const { loadAvatarModule, loadedAvatarModule } = await freshLoader();
    expect(loadedAvatarModule()).toBeNull();
    const [a, b] = await Promise.all([loadAvatarModule(), loadAvatarModule()]);
    expect(a).toBe(b);
    expect(await loadAvatarModule()).toBe(a);
    expect(loadedAvatarModule()).toBe(a);
    expect(evaluated).toHaveBeenCalledTimes(1);
  });

  it("rejects when the module cannot be loaded, and tries again on the next need", async () => {
    let fail = true;
    vi.doMock("./avatarModule", () => {
      if (fail) throw new Error("chunk missing");
      return { avatarImage: () => "img" };
    });
    const { loadAvatarModule, loadedAvatarModule } = await freshLoader();
    await expect(loadAvatarModule()).rejects.toThrow();
    expect(loadedAvatarModule()).toBeNull();
    fail = false;
    await expect(loadAvatarModule()).resolves.toHaveProperty("avatarImage");
  });
});
