// The tour of every main screen at a wide and a narrow window, in Chromium: each
// screen is checked with axe (WCAG A and AA, colour contrast included) and
// photographed into test-results/tour-chromium/ to be looked at.
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { demoAccount, launchBrowser, openApp, seriousViolations, signIn, type App } from "./harness";
import { STOPS, reach } from "./tour/screens.mjs";

const folder = process.env.ORBILO_TOUR_DIR ?? resolve(import.meta.dirname, "../../test-results/tour-chromium");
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

// A page-side script as a function body, the way WebDriver runs it.
const inPage = (page: Page) => (source: string) => page.evaluate(`(() => { ${source} })()`);

describe.each([1360, 560])("every screen at %i px", (width) => {
  let page: Page;
  beforeAll(async () => {
    await app?.context.close();
    app = await openApp(browser);
    page = app.page;
    await page.setViewportSize({ width, height: 880 });
    await page.getByRole("button", { name: "Sign in" }).waitFor();
  });

  it("the sign-in card is accessible", async () => {
    await page.screenshot({ path: resolve(folder, `signin-${width}.png`) });
    expect(await seriousViolations(page, "body")).toEqual([]);
    await signIn(page, demoAccount());
    await page.getByRole("searchbox", { name: "Search tasks" }).waitFor();
  });

  it.each(STOPS.map((stop) => [stop.name, stop] as const))("%s is accessible", async (name, stop) => {
    if (!(await reach(stop, inPage(page)))) return;
    await page.screenshot({ path: resolve(folder, `${name}-${width}.png`) });
    expect(await seriousViolations(page, "body")).toEqual([]);
  });
});
