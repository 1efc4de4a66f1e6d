// The workspace screen's harness page in headless Chromium, a fresh context for each page.
import { fileURLToPath } from "node:url";
import type { BrowserContextOptions, Page } from "playwright-core";
import { ORIGIN, startHarnessBrowser } from "../../../testing/chromium";

export interface Harness {
  /** A fresh page on the workspace screen, as the given role. */
  open(options?: { role?: string; context?: BrowserContextOptions }): Promise<Page>;
  close(): Promise<void>;
}

export async function startHarness(): Promise<Harness> {
  const browser = await startHarnessBrowser(fileURLToPath(new URL(".", import.meta.url)));
  return {
    async open({ role = "owner", context: options = {} } = {}) {
      const context = await browser.newContext({ viewport: { width: 1360, height: 860 }, ...options });
      const page = await context.newPage();
      await page.goto(`${ORIGIN}/?role=${role}`);
      await page.getByRole("button", { name: /Design the landing page/ }).waitFor();
      return page;
    },
    close: () => browser.close(),
  };
}
