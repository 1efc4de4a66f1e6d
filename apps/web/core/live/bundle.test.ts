// @vitest-environment node
import { describe, expect, it } from "vitest";
import { buildChunks, modulePath, startupModules } from "../../testing/bundle";

const isLiveCode = (id: string) => {
  const path = modulePath(id);
  return path.includes("/pusher-js/") || path.includes("/core/live/");
};

describe("the production build", () => {
  it("loads the live channel and pusher-js as a chunk of their own, not at start-up", async () => {
    const chunks = await buildChunks();

    const entry = chunks.find((c) => c.isEntry);
    expect(entry).toBeDefined();
    expect(startupModules(chunks, entry!).filter(isLiveCode)).toEqual([]);

    const lazy = chunks.filter((c) => c.isDynamicEntry && c.moduleIds.some(isLiveCode));
    expect(lazy).toHaveLength(1);
    expect(lazy[0]!.moduleIds.some((id) => id.includes("/pusher-js/dist/web/"))).toBe(true);
    // The scripted test server never ships.
    expect(chunks.flatMap((c) => c.moduleIds).some((id) => id.includes("/live/testing/"))).toBe(false);
  }, 60_000);
});
