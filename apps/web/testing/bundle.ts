// The client's production build in memory, for tests of what start-up loads.
import { fileURLToPath } from "node:url";
import { build, type BuildOptions, type Rollup } from "vite";

const configFile = fileURLToPath(new URL("../vite.config.ts", import.meta.url));

/** The chunks of a production build with the app's own configuration; nothing is written. */
export async function buildChunks(options: BuildOptions = {}): Promise<Rollup.OutputChunk[]> {
  const result = await build({ configFile, logLevel: "silent", build: { write: false, ...options } });
  const outputs = (Array.isArray(result) ? result : [result]) as Rollup.RollupOutput[];
  return outputs.flatMap((o) => o.output).filter((item): item is Rollup.OutputChunk => item.type === "chunk");
}

/** A module id with forward slashes, as on every platform. */
export const modulePath = (id: string) => id.replaceAll("\\", "/");

/** Modules of an entry chunk and of every chunk it imports statically: what start-up loads. */
export function startupModules(chunks: Rollup.OutputChunk[], entry: Rollup.OutputChunk): string[] {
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
