/// <reference types="vitest/config" />
import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL(".", import.meta.url));

// The manifest and icons keep their fixed names under /pwa/: the entry document links them
// with vite-ignore, so they are copied as they are instead of being hashed into assets/.
const pwaFiles = ["manifest.webmanifest", "orbilo-32.png", "orbilo-180.png", "orbilo-192.png", "orbilo-512.png"];

function pwaAssets(): Plugin {
  return {
    name: "orbilo-pwa-assets",
    apply: "build",
    generateBundle() {
      for (const name of pwaFiles) {
        this.emitFile({ type: "asset", fileName: `pwa/${name}`, source: readFileSync(`${root}pwa/${name}`) });
      }
    },
    transformIndexHtml: {
      order: "post",
      handler: (html) => html.replace(/<link\s+rel=/g, "<link rel="),
    },
  };
}

export default defineConfig({
  root,
  base: "./",
  // Each checkout keeps its own cache; node_modules may be shared.
  cacheDir: fileURLToPath(new URL("../../build/vite-cache", import.meta.url)),
  plugins: [react(), pwaAssets()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
  },
  test: {
    root,
    environment: "jsdom",
    setupFiles: ["./test-setup.ts"],
    // Generous: the suite also runs on small, busy machines.
    testTimeout: 20000,
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["**/node_modules/**", "dist/**"],
  },
});
