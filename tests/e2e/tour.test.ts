// The tour of every main screen at a wide and a narrow window, in Chromium: each
// screen is checked with axe (WCAG A and AA, colour contrast included) and
// photographed into test-results/tour-chromium/ to be looked at. The avatar chips
// are checked in both of their states on purpose: with every picture drawn, and
// once more, wide, with initials only (the avatar module kept away), pictured
// into its initials/ folder.
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { demoAccount, launchBrowser, openApp, seriousViolations, signIn, type App } from "./harness";
import { TOUR, confirm, reach, type AvatarState } from "./tour/screens.mjs";

const pictures = process.env.ORBILO_TOUR_DIR ?? resolve(import.meta.dirname, "../../test-results/tour-chromium");
let browser: Browser;
let app: App | undefined;

beforeAll(async () => {
  browser = await launchBrowser();
});

afterAll(async () => {
  await app?.context.close();
  await browser?.close();
});

// A page-side script as a function body, the way WebDriver runs it.
const inPage = (page: Page) => (source: string) => page.evaluate(`(() => { ${source} })()`);

// The initials' colours do not change with the width, and the wide window shows every kind of chip.
const PASSES: { width: number; avatars: AvatarState; folder: string }[] = [
  { width: 1360, avatars: "pictures", folder: pictures },
  { width: 560, avatars: "pictures", folder: pictures },
  { width: 1360, avatars: "initials", folder: resolve(pictures, "initials") },
];

describe.each(PASSES)("every screen at $width px with $avatars in the avatar chips", ({ width, avatars, folder }) => {
  let page: Page;
  beforeAll(async () => {
    mkdirSync(folder, { recursive: true });
    await app?.context.close();
    app = await openApp(browser, { avatars });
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

  it.each(TOUR.map((stop) => [stop.name, stop] as const))("%s is accessible", async (name, stop) => {
    const run = inPage(page);
    await reach(stop, run, { avatars });
    await page.screenshot({ path: resolve(folder, `${name}-${width}.png`) });
    expect(await seriousViolations(page, "body")).toEqual([]);
    await confirm(stop, run);
  });
});
