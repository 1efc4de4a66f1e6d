// Runs a harness page in headless Chromium. The page is built in memory and served through
// request interception, so no port is opened and parallel runs cannot collide.
import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";
import react from "@vitejs/plugin-react";
import { chromium, type Browser, type BrowserContext, type BrowserContextOptions } from "playwright-core";
import { build, type Rolldown } from "vite";

/** Where the harness page is served; nothing else is reachable from its pages. */
export const ORIGIN = "http://harness.invalid";
const NAMES = ["chromium", "chromium-browser", "google-chrome-stable", "google-chrome"];

/** The browser named by CHROMIUM_PATH, or the first Chromium on PATH. */
function findChromium(): string {
  const named = process.env.CHROMIUM_PATH;
  if (named) return named;
  for (const dir of (process.env.PATH ?? "").split(delimiter)) {
    for (const name of NAMES) {
      const candidate = join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  throw new Error("Chromium not found: install it (scripts/packages.txt) or set CHROMIUM_PATH.");
}

async function buildPage(root: string): Promise<Map<string, string | Uint8Array>> {
  const result = await build({
    configFile: false,
    root,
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

export interface HarnessBrowser {
  /** A fresh context whose requests to ORIGIN get the built page; every other request is refused. */
  newContext(options?: BrowserContextOptions): Promise<BrowserContext>;
  close(): Promise<void>;
}

/** Builds the page whose index.html is in the folder `root` while Chromium starts. */
export async function startHarnessBrowser(root: string): Promise<HarnessBrowser> {
  const [files, browser] = await Promise.all([
    buildPage(root),
    chromium.launch({
      executablePath: findChromium(),
      headless: true,
      chromiumSandbox: process.getuid?.() !== 0,
      args: [
        "--disable-gpu", "--no-first-run", "--disable-background-networking",
        "--disable-component-update", "--disable-sync",
      ],
    }) as Promise<Browser>,
  ]);
  return {
    async newContext(options = {}) {
      const context = await browser.newContext(options);
      await context.route("**/*", (route) => {
        const url = new URL(route.request().url());
        const body = url.origin === ORIGIN ? files.get(url.pathname === "/" ? "/index.html" : url.pathname) : undefined;
        if (body === undefined) return route.abort();
        const type = TYPES[url.pathname.split(".").pop() ?? ""] ?? "text/html";
        return route.fulfill({ status: 200, contentType: type, body: typeof body === "string" ? body : Buffer.from(body) });
      });
      return context;
    },
    close: () => browser.close(),
  };
}
