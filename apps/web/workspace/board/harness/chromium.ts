// Runs the board harness page in headless Chromium. The page is built in memory and served through
// request interception, so no port is opened and parallel runs cannot collide.
import { accessSync, constants } from "node:fs";
import { delimiter, join } from "node:path";
import { fileURLToPath } from "node:url";
import react from "@vitejs/plugin-react";
import { chromium, type Browser, type Page } from "playwright-core";
import { build, type Rolldown } from "vite";

const ORIGIN = "http://harness.invalid";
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

async function buildHarness(root: string): Promise<Map<string, string | Uint8Array>> {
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

const TYPES: Record<string, string> = { html: "text/html", js: "text/javascript", css: "text/css" };

export type Harness = {
  /** A fresh page with the demo workspace on the Board, at the given window size. */
  open: (size?: { width: number; height: number }) => Promise<Page>;
  close: () => Promise<void>;
};

export interface HarnessPage {
  /** Folder of the page's index.html; the demo workspace by default. */
  root?: string;
  /** Selector that shows the page is ready. */
  ready?: string;
}

export async function startHarness({ root = fileURLToPath(new URL(".", import.meta.url)), ready = ".board" }: HarnessPage = {}): Promise<Harness> {
  const [files, browser] = await Promise.all([
    buildHarness(root),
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
  const context = await browser.newContext();
  await context.route("**/*", (route) => {
    const url = new URL(route.request().url());
    const body = url.origin === ORIGIN ? files.get(url.pathname === "/" ? "/index.html" : url.pathname) : undefined;
    if (body === undefined) return route.abort();
    const type = TYPES[url.pathname.split(".").pop() ?? ""] ?? "text/html";
    return route.fulfill({ status: 200, contentType: type, body: typeof body === "string" ? body : Buffer.from(body) });
  });
  return {
    async open(size = { width: 1440, height: 900 }) {
      const page = await context.newPage();
      page.on("pageerror", (error) => console.error(error));
      await page.setViewportSize(size);
      await page.goto(`${ORIGIN}/`);
      await page.locator(ready).waitFor({ state: "attached" });
      return page;
    },
    close: () => browser.close(),
  };
}
