// @vitest-environment node
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { build, type Rollup } from "vite";

const configFile = fileURLToPath(new URL("../../vite.config.ts", import.meta.url));
const chipEntry = fileURLToPath(new URL("./fixtures/chip-entry.tsx", import.meta.url));
const appEntry = fileURLToPath(new URL("../../index.html", import.meta.url));

const isAvatarCode = (id: string) => {
  const path = id.replaceAll("\\", "/");
  return path.includes("/@dicebear/") || path.endsWith("/avatars/avatarModule.ts");
};

/** Modules of an entry chunk and of every chunk it imports statically: what start-up loads. */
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
  it("keeps the avatar module out of the start-up bundle and loads it as its own chunk", async () => {
    const result = await build({
      configFile,
      logLevel: "silent",
      build: { write: false, rollupOptions: { input: { app: appEntry, chip: chipEntry } } },
    });
    const outputs = (Array.isArray(result) ? result : [result]) as Rollup.RollupOutput[];
    const chunks = outputs
      .flatMap((o) => o.output)
      .filter((item): item is Rollup.OutputChunk => item.type === "chunk");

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
