// A tour of the workspace and project dialogs at a wide and a narrow window:
// each is checked with axe and photographed into test-results/workspaces/ to be looked at.
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { demoAccount, launchBrowser, openApp, seriousViolations, signIn, type App } from "./harness";

const folder = resolve(import.meta.dirname, "../../test-results/workspaces");
let browser: Browser;
let app: App | undefined;

beforeAll(async () => {
  mkdirSync(folder, { recursive: true });
  browser = await launchBrowser();
});

afterAll(async () => {
  await app?.context.close();
  await browser?.close();
});

const dialog = (page: Page) => page.getByRole("dialog");

// Each stop: its name, whether it is opened from the sidebar, and how to reach it
// from the demo owner's first project with no dialog open.
const STOPS: [string, boolean, (page: Page) => Promise<void>][] = [
  ["workspaces", true, (page) => page.getByRole("button", { name: /Orbilo Demo/ }).first().click()],
  [
    "delete-workspace",
    true,
    async (page) => {
      await page.getByRole("button", { name: /Orbilo Demo/ }).first().click();
      await dialog(page).getByRole("button", { name: "Delete workspace Orbilo Demo" }).click();
      await dialog(page).getByLabel("Type Orbilo Demo to confirm").fill("Orbilo");
    },
  ],
  [
    "leave-workspace",
    true,
    async (page) => {
      await page.getByRole("button", { name: /Orbilo Demo/ }).first().click();
      await dialog(page).getByRole("button", { name: "Leave workspace Side Projects" }).click();
    },
  ],
  [
    "settings",
    true,
    async (page) => {
      await page.getByRole("button", { name: /^Profile:/ }).click();
      // Past Close to the first row, so the picture shows a row's focus ring.
      await page.keyboard.press("Tab");
      await page.keyboard.press("Tab");
    },
  ],
  [
    "new-project",
    true,
    async (page) => {
      await page.getByRole("button", { name: "New project" }).first().click();
      await dialog(page).getByLabel("Project name").fill("X");
      await dialog(page).getByRole("button", { name: "Create project" }).click();
      await dialog(page).getByText("2 to 8 letters or numbers starting with a letter").waitFor();
    },
  ],
  [
    "delete-project",
    false,
    async (page) => {
      await page.getByRole("button", { name: "Delete project" }).click();
      await dialog(page).getByRole("textbox").fill("WE");
    },
  ],
];

async function openDemo(width: number): Promise<Page> {
  await app?.context.close();
  app = await openApp(browser);
  await app.page.setViewportSize({ width, height: 880 });
  await signIn(app.page, demoAccount());
  await app.page.getByRole("searchbox", { name: "Search tasks" }).waitFor();
  return app.page;
}

describe.each([1360, 560])("the workspace and project dialogs at %i px", (width) => {
  let page: Page;
  beforeAll(async () => {
    page = await openDemo(width);
  });

  it.each(STOPS)("%s is whole, legible and accessible", async (name, fromSidebar, reach) => {
    if (width < 1120 && fromSidebar) {
      // The sidebar is an overlay here; its buttons are reached through Menu.
      await page.getByRole("button", { name: "Menu" }).click();
    }
    await reach(page);
    const box = dialog(page);
    await box.waitFor();
    await page.screenshot({ path: resolve(folder, `${name}-${width}.png`) });

    // Nothing of the box is cut off by the window.
    const bounds = (await box.boundingBox())!;
    expect(bounds.x).toBeGreaterThanOrEqual(0);
    expect(bounds.x + bounds.width).toBeLessThanOrEqual(width);

    expect(await seriousViolations(page)).toEqual([]);

    await page.keyboard.press("Escape");
    await box.waitFor({ state: "detached" });
  });
});
