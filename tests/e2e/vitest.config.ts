import { defineConfig } from "vitest/config";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL("../..", import.meta.url));

// Journeys drive one browser against one server: run them one file at a time.
export default defineConfig({
  test: {
    root,
    include: ["tests/e2e/**/*.test.{ts,mjs}"],
    // The real-host journey runs under node:test with a keyring of its own (50-e2e-host.sh).
    exclude: ["tests/e2e/host/**", "**/node_modules/**"],
    environment: "node",
    globalSetup: ["tests/e2e/harness/setup.ts"],
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 120_000,
  },
});
