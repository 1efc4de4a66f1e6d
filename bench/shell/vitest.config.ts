import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { fileURLToPath } from "node:url";

// Benchmarks of the workspace screen: run on their own, never with the unit tests.
export default defineConfig({
  root: fileURLToPath(new URL("../..", import.meta.url)),
  plugins: [react()],
  test: {
    environment: "jsdom",
    include: ["bench/shell/*.bench.{ts,tsx}"],
    testTimeout: 300_000,
  },
});
