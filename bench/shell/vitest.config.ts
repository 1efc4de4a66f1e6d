import { defineConfig } from "vitest/config";
import react from "@vitejs/plugin-react";
import { fileURLToPath } from "node:url";

// Benchmarks of the workspace screen: run on their own, never with the unit tests.
export default defineConfig({
  root: fileURLToPath(new URL("../..", import.meta.url)),
  plugins: [react()],
  // React's production build: the development one checks and warns on every render.
  define: { "process.env.NODE_ENV": JSON.stringify("production") },
  test: {
    environment: "jsdom",
    include: ["bench/shell/*.bench.{ts,tsx}"],
    testTimeout: 300_000,
  },
});
