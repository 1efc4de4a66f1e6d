// @vitest-environment node
// Prints the size of what start-up loads: the entry script and every chunk it
// imports statically, from a production build with the app's own configuration,
// and what the largest parts of it are.
import { expect, it } from "vitest";
import { buildChunks, moduleGroup, sourceBytes, startupModules } from "../../apps/web/testing/bundle";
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
      `start-up script: ${bytes.toLocaleString("en-US")} B in ${loaded.length} file(s); ${(bytes / TARGET).toFixed(2)}x the ${TARGET.toLocaleString("en-US")} B target`,
      `loaded on demand: ${lazy.toLocaleString("en-US")} B`,
      row({ figure: "entry script (start-up chunks)", now: inBytes(bytes), reference: `${inBytes(TARGET)} (target)`, ratio: bytes / TARGET, limit: 1, target: `≤ ${inBytes(TARGET)}` }),
      "largest parts of start-up:",
      ...largest.map(([group, size]) => `  ${size.toLocaleString("en-US").padStart(9)} B  ${group}`),
    ].join("\n"),
  );
}, 120_000);
