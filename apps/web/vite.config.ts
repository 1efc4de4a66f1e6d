/// <reference types="vitest/config" />
import { defineConfig, type Plugin } from "vite";
import react from "@vitejs/plugin-react";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL(".", import.meta.url));

// The device API origin is fixed at build time. The local reference server is the default.
const deviceApiOrigin = process.env.VITE_DEVICE_API_ORIGIN || "https://localhost:8443";
const parsed = URL.canParse(deviceApiOrigin) ? new URL(deviceApiOrigin) : null;
if (!parsed || parsed.protocol !== "https:" || parsed.origin !== deviceApiOrigin) {
  throw new Error(`VITE_DEVICE_API_ORIGIN must be an https origin such as https://example.com, got "${deviceApiOrigin}"`);
}
process.env.VITE_DEVICE_API_ORIGIN = deviceApiOrigin;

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
  plugins: [react(), pwaAssets()],
  build: {
    outDir: "dist",
    emptyOutDir: true,
  },
  test: {
    root,
    environment: "jsdom",
    include: ["**/*.test.{ts,tsx}"],
    exclude: ["**/node_modules/**", "dist/**"],
  },
});
