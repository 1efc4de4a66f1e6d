// Runs the harness page in headless Chromium. The page is built in memory and served through
// request interception, so no port is opened and parallel runs cannot collide.
import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { chromium, type Browser, type BrowserContextOptions, type Page } from "playwright-core";
import { build, type Rolldown } from "vite";

const ORIGIN = "http://harness.invalid";
const NAMES = ["chromium", "chromium-browser", "google-chrome-stable", "google-chrome"];

/** The browser named by CHROMIUM_PATH, or the first Chromium on PATH. */
function findChromium(): string {
  const named = process.env.CHROMIUM_PATH;
  if (named) return named;
  for (const dir of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of NAMES) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {
        // not here
      }
    }
  }
  throw new Error("Chromium not found: install it (scripts/packages.txt) or set CHROMIUM_PATH.");
}

async function buildHarness(): Promise<Map<string, string | Uint8Array>> {
  const result = await build({
    configFile: false,
    root: fileURLToPath(new URL(".", import.meta.url)),
    base: "/",
    logLevel: "silent",
    plugins: [react()],
    build: { write: false, minify: false, modulePreload: false },
  });
  const outputs = (Array.isArray(result) ? result : [result]) as Rolldown.RolldownOutput[];
  const files = new Map<string, string | Uint8Array>();
  for (const item of outputs.flatMap((output) => output.output)) {
    files.set(`/${item.fileName}`, item.type === "chunk" ? item.code : item.source);
  }
  return files;
}

const TYPES: Record<string, string> = { html: "text/html", js: "text/javascript", css: "text/css", woff2: "font/woff2", svg: "image/svg+xml" };

export interface Harness {
  /** A fresh page on the workspace screen, as the given role. */
  open(options?: { role?: string; context?: BrowserContextOptions }): Promise<Page>;
  close(): Promise<void>;
}

export async function startHarness(): Promise<Harness> {
  const [files, browser] = await Promise.all([
    buildHarness(),
    chromium.launch({
      executablePath: findChromium(),
      headless: true,
      chromiumSandbox: process.getuid?.() !== 0,
      args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"],
    }) as Promise<Browser>,
  ]);
  return {
    async open({ role = "owner", context: options = {} } = {}) {
      const context = await browser.newContext({ viewport: { width: 1360, height: 860 }, ...options });
      await context.route("**/*", (route) => {
        const url = new URL(route.request().url());
        const body = url.origin === ORIGIN ? files.get(url.pathname === "/" ? "/index.html" : url.pathname) : undefined;
        if (body === undefined) return route.abort();
        const type = TYPES[url.pathname.split(".").pop() ?? ""] ?? "text/html";
        return route.fulfill({ status: 200, contentType: type, body: typeof body === "string" ? body : Buffer.from(body) });
      });
      const page = await context.newPage();
      await page.goto(`${ORIGIN}/?role=${role}`);
      await page.getByRole("button", { name: /Design the landing page/ }).waitFor();
      return page;
    },
    close: () => browser.close(),
  };
}
