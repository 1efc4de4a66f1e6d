/// <reference types="vitest/config" />
import { fileURLToPath } from "node:url";
import { defineConfig } from "vite";

// The live channel against the real orbilo-server. The client runs in jsdom
// so that pusher-js's browser build is what is tested.
export default defineConfig({
  root: fileURLToPath(new URL("../..", import.meta.url)),
  test: {
    environment: "jsdom",
    include: ["tests/live/**/*.test.ts"],
    testTimeout: 20_000,
    hookTimeout: 30_000,
  },
});
