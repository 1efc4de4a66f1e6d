// @vitest-environment node
// Prints the size of what start-up loads: the entry script and every chunk it
// imports statically, and the workspace screen's chunk (with what it imports), which
// the entry asks for at once, so every start fetches it too; from a production build
// with the app's own configuration, and what the largest parts of it are.
import { expect, it } from "vitest";
import { buildChunks, modulePath, moduleGroup, sourceBytes, startupModules } from "../../apps/web/testing/bundle";
import { bytes as inBytes, row } from "../row.mjs";

const TARGET = 300_000;
const TOP = 12;

it("prints the start-up script size", async () => {
  const chunks = await buildChunks({ minify: true, sourcemap: true });
  const entry = chunks.find((c) => c.isEntry)!;
  const startup = new Set(startupModules(chunks, entry));
  const loaded = chunks.filter((c) => c === entry || (c.moduleIds.some((id) => startup.has(id)) && !c.isDynamicEntry));
  const bytes = loaded.reduce((sum, c) => sum + Buffer.byteLength(c.code), 0);
  const lazy = chunks.filter((c) => c.isDynamicEntry).reduce((sum, c) => sum + Buffer.byteLength(c.code), 0);
  const screen = chunks.find((c) => c.isDynamicEntry && modulePath(c.facadeModuleId ?? "").endsWith("/workspace/ComposedWorkspace.tsx"));
  expect(screen).toBeDefined();
  const byFile = new Map(chunks.map((c) => [c.fileName, c]));
  const workspace = [screen!, ...screen!.imports.map((file) => byFile.get(file)!)].filter((c) => c && !loaded.includes(c));
  const workspaceBytes = workspace.reduce((sum, c) => sum + Buffer.byteLength(c.code), 0);
  const both = bytes + workspaceBytes;
  expect(bytes).toBeGreaterThan(0);

  const groups = new Map<string, number>();
  for (const chunk of loaded) {
    for (const [source, size] of sourceBytes(chunk)) {
      const group = moduleGroup(source);
      groups.set(group, (groups.get(group) ?? 0) + size);
    }
  }
  const largest = [...groups].sort((a, b) => b[1] - a[1]).slice(0, TOP);
  console.log(
    [
      "",
      `start-up script: ${bytes.toLocaleString("en-US")} B in ${loaded.length} file(s); the workspace chunk ${workspaceBytes.toLocaleString("en-US")} B in ${workspace.length} file(s); together ${both.toLocaleString("en-US")} B, ${(both / TARGET).toFixed(2)}x the ${TARGET.toLocaleString("en-US")} B target`,
      `loaded on demand: ${lazy.toLocaleString("en-US")} B (the workspace chunk among them)`,
      row({ figure: "start-up script: entry + workspace chunk (every start loads both)", now: `${inBytes(bytes)} + ${inBytes(workspaceBytes)} = ${inBytes(both)}`, reference: `${inBytes(TARGET)} (target)`, ratio: both / TARGET, limit: 1, target: `≤ ${inBytes(TARGET)}` }),
      "largest parts of start-up:",
      ...largest.map(([group, size]) => `  ${size.toLocaleString("en-US").padStart(9)} B  ${group}`),
    ].join("\n"),
  );
}, 120_000);
