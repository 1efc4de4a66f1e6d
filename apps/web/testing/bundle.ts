// The client's production build in memory, for tests of what start-up loads.
import { decode } from "@jridgewell/sourcemap-codec";
import { fileURLToPath } from "node:url";
import { build, type BuildOptions, type Rollup } from "vite";

const configFile = fileURLToPath(new URL("../vite.config.ts", import.meta.url));

/**
 * The chunks of a production build with the app's own configuration; nothing is written.
 * Vite takes the mode React builds for from NODE_ENV when it is set, and the test
 * runner sets it to "test": without this the build would carry React's development code.
 */
export async function buildChunks(options: BuildOptions = {}): Promise<Rollup.OutputChunk[]> {
  const mode = process.env.NODE_ENV;
  process.env.NODE_ENV = "production";
  try {
    const result = await build({ configFile, logLevel: "silent", mode: "production", build: { write: false, ...options } });
    const outputs = (Array.isArray(result) ? result : [result]) as Rollup.RollupOutput[];
    return outputs.flatMap((o) => o.output).filter((item): item is Rollup.OutputChunk => item.type === "chunk");
  } finally {
    if (mode === undefined) delete process.env.NODE_ENV;
    else process.env.NODE_ENV = mode;
  }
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

/**
 * Bytes of a chunk's output code by the source each byte came from, read from its
 * source map (build with `sourcemap: true`); code no source claims counts as "".
 */
export function sourceBytes(chunk: Rollup.OutputChunk): Map<string, number> {
  const sizes = new Map<string, number>();
  const add = (source: string, bytes: number) => sizes.set(source, (sizes.get(source) ?? 0) + bytes);
  const sources = chunk.map?.sources ?? [];
  const lines = chunk.code.split("\n");
  decode(chunk.map?.mappings ?? "").forEach((segments, index) => {
    const line = lines[index] ?? "";
    let covered = 0;
    segments.forEach((segment, i) => {
      const end = segments[i + 1]?.[0] ?? line.length;
      const text = line.slice(segment[0], end);
      add(segment.length > 1 ? sources[segment[1]!]! : "", Buffer.byteLength(text));
      covered = end;
    });
    const head = segments[0]?.[0] ?? line.length;
    add("", Buffer.byteLength(line.slice(0, head)) + Buffer.byteLength(line.slice(covered)) + 1);
  });
  return sizes;
}

/** A module's package ("react-dom", "@tanstack/query-core") or its folder in the app. */
export function moduleGroup(source: string): string {
  const path = modulePath(source);
  const packaged = path.lastIndexOf("node_modules/");
  if (packaged >= 0) {
    const parts = path.slice(packaged + "node_modules/".length).split("/");
    return parts[0]!.startsWith("@") ? `${parts[0]}/${parts[1]}` : parts[0]!;
  }
  // Sources of the app's own modules are relative to the chunk, under assets/.
  const parts = path.replace(/^.*apps\/web\//, "").replace(/^(\.\.\/)+/, "").split("/");
  if (!path) return "(unmapped)";
  return parts.length > 2 ? `${parts[0]}/${parts[1]}` : parts.join("/");
}
