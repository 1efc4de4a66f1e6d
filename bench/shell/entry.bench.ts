// @vitest-environment node
// Prints the size of what start-up loads: the entry script and every chunk it
// imports statically, from a production build with the app's own configuration.
import { expect, it } from "vitest";
import { buildChunks, startupModules } from "../../apps/web/testing/bundle";
import { bytes as inBytes, row } from "../row.mjs";

const TARGET = 300_000;

it("prints the start-up script size", async () => {
  const chunks = await buildChunks({ minify: true });
  const entry = chunks.find((c) => c.isEntry)!;
  const startup = new Set(startupModules(chunks, entry));
  const loaded = chunks.filter((c) => c === entry || (c.moduleIds.some((id) => startup.has(id)) && !c.isDynamicEntry));
  const bytes = loaded.reduce((sum, c) => sum + Buffer.byteLength(c.code), 0);
  const lazy = chunks.filter((c) => c.isDynamicEntry).reduce((sum, c) => sum + Buffer.byteLength(c.code), 0);
  expect(bytes).toBeGreaterThan(0);
  console.log(
    [
      "",
      `start-up script: ${bytes.toLocaleString("en-US")} B in ${loaded.length} file(s); ${(bytes / TARGET).toFixed(2)}x the ${TARGET.toLocaleString("en-US")} B target`,
      `loaded on demand: ${lazy.toLocaleString("en-US")} B`,
      row({ figure: "entry script (start-up chunks)", now: inBytes(bytes), reference: `${inBytes(TARGET)} (target)`, ratio: bytes / TARGET, limit: 1, target: `≤ ${inBytes(TARGET)}` }),
    ].join("\n"),
  );
}, 120_000);
