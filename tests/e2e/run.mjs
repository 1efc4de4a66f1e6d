// Runs the end-to-end journeys. Needs orbilo-server built (build/server/orbilo-server
// or ORBILO_SERVER) and chromium on PATH (or ORBILO_CHROMIUM); the client is
// built by the journeys' set-up against the server they start.
import { spawnSync } from "node:child_process";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL("../..", import.meta.url));
const result = spawnSync(
  "npx",
  ["vitest", "run", "--config", "tests/e2e/vitest.config.ts", ...process.argv.slice(2)],
  { cwd: root, stdio: "inherit" },
);
process.exit(result.status ?? 1);
