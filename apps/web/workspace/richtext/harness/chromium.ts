// The description editor's harness page in headless Chromium.
import { fileURLToPath } from "node:url";
import type { Page } from "playwright-core";
import { ORIGIN, startHarnessBrowser } from "../../../testing/chromium";

export type Harness = {
  open: (task?: { description: string; description_html?: string | null }) => Promise<Page>;
  close: () => Promise<void>;
};

export async function startHarness(): Promise<Harness> {
  const browser = await startHarnessBrowser(fileURLToPath(new URL(".", import.meta.url)));
  const context = await browser.newContext();
  return {
    async open(task = { description: "" }) {
      const page = await context.newPage();
      await page.goto(`${ORIGIN}/?task=${encodeURIComponent(JSON.stringify(task))}`);
      await page.getByRole("textbox", { name: "Description" }).waitFor();
      return page;
    },
    close: () => browser.close(),
  };
}
