// @vitest-environment node
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { build, type Rollup } from "vite";

const configFile = fileURLToPath(new URL("../../vite.config.ts", import.meta.url));

const isLiveCode = (id: string) => {
  const path = id.replaceAll("\\", "/");
  return path.includes("/pusher-js/") || path.includes("/core/live/");
};

/** Modules of the entry chunk and of every chunk it imports statically: what start-up loads. */
function startupModules(chunks: Rollup.OutputChunk[], entry: Rollup.OutputChunk): string[] {
  const byFile = new Map(chunks.map((c) => [c.fileName, c]));
  const seen = new Set<string>();
  const ids: string[] = [];
  const visit = (chunk: Rollup.OutputChunk) => {
    if (seen.has(chunk.fileName)) return;
    seen.add(chunk.fileName);
    ids.push(...chunk.moduleIds);
    for (const file of chunk.imports) {
      const next = byFile.get(file);
      if (next) visit(next);
    }
  };
  visit(entry);
  return ids;
}

describe("the production build", () => {
  it("loads the live channel and pusher-js as a chunk of their own, not at start-up", async () => {
    const result = await build({ configFile, logLevel: "silent", build: { write: false } });
    const outputs = (Array.isArray(result) ? result : [result]) as Rollup.RollupOutput[];
    const chunks = outputs.flatMap((o) => o.output).filter((item): item is Rollup.OutputChunk => item.type === "chunk");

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
