// @vitest-environment node
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { buildChunks, modulePath, startupModules } from "../../testing/bundle";

const chipEntry = fileURLToPath(new URL("./fixtures/chip-entry.tsx", import.meta.url));
const appEntry = fileURLToPath(new URL("../../index.html", import.meta.url));

const isAvatarCode = (id: string) => {
  const path = modulePath(id);
  return path.includes("/@dicebear/") || path.endsWith("/avatars/avatarModule.ts");
};

describe("the production build", () => {
  it("keeps the avatar module out of the start-up bundle and loads it as its own chunk", async () => {
    const chunks = await buildChunks({ rollupOptions: { input: { app: appEntry, chip: chipEntry } } });

    const entries = chunks.filter((c) => c.isEntry);
    expect(entries.map((c) => c.name).sort()).toEqual(["app", "chip"]);
    for (const entry of entries) {
      expect(startupModules(chunks, entry).filter(isAvatarCode)).toEqual([]);
    }

    const lazy = chunks.filter((c) => c.isDynamicEntry && c.moduleIds.some(isAvatarCode));
    expect(lazy).toHaveLength(1);
    expect(lazy[0]!.moduleIds.some((id) => id.includes("/@dicebear/core/"))).toBe(true);
  }, 60_000);
});
