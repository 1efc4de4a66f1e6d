// The board harness page in headless Chromium.
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { ORIGIN, startHarnessBrowser } from "../../../testing/chromium";

export type Harness = {
  /** A fresh page with the demo workspace on the Board, at the given window size. */
  open: (size?: { width: number; height: number }, search?: string) => Promise<Page>;
  close: () => Promise<void>;
};

export interface HarnessPage {
  /** Folder of the page's index.html; the demo workspace by default. */
  root?: string;
  /** Selector that shows the page is ready. */
  ready?: string;
}

export async function startHarness({ root = fileURLToPath(new URL(".", import.meta.url)), ready = ".board" }: HarnessPage = {}): Promise<Harness> {
  const browser = await startHarnessBrowser(root);
  const context = await browser.newContext();
  return {
    async open(size = { width: 1440, height: 900 }, search = "") {
      const page = await context.newPage();
      page.on("pageerror", (error) => console.error(error));
      await page.setViewportSize(size);
      await page.goto(`${ORIGIN}/${search}`);
      await page.locator(ready).waitFor({ state: "attached" });
      return page;
    },
    close: () => browser.close(),
  };
}
