// @vitest-environment node
// Animations, the platform's modal dialog and its Escape handling exist only in a real browser.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startHarness, type Harness } from "./harness/chromium";

let harness: Harness;

beforeAll(async () => {
  harness = await startHarness();
}, 90_000);

afterAll(async () => {
  await harness?.close();
});

const sheet = (page: Page) => page.getByRole("dialog", { name: "Task details" });
const card = (page: Page) => page.getByRole("button", { name: /Design the landing page/ });

/** The names of the animations running on the sheet right now. */
const sheetAnimations = (page: Page) =>
  page.evaluate(() => document.querySelector("dialog")?.getAnimations().map((a) => (a as CSSAnimation).animationName) ?? null);

/** Clicks a button in the page and reports, after the click's own work, whether the sheet is still there. */
const clickAndLook = (page: Page, name: string) =>
  page.evaluate(async (label) => {
    document.querySelector<HTMLButtonElement>(`dialog button[aria-label="${label}"], dialog .button.primary`)!.click();
    await new Promise((resolve) => setTimeout(resolve, 0));
    const dialog = document.querySelector("dialog");
    return { present: dialog !== null, animations: dialog?.getAnimations().map((a) => (a as CSSAnimation).animationName) ?? [] };
  }, name);

describe("the preview sheet in a browser", { timeout: 40_000 }, () => {
  it("opens after the click delay as a modal sheet at the right edge that slides in", async () => {
    const page = await harness.open();
    await card(page).click();
    expect(await page.locator("dialog").count()).toBe(0);
    await sheet(page).waitFor();
    expect(await sheetAnimations(page)).toEqual(["preview-in"]);
    await page.evaluate(() => Promise.all(document.querySelector("dialog")!.getAnimations().map((a) => a.finished)));
    const box = await sheet(page).boundingBox();
    expect(box && [Math.round(box.x + box.width), Math.round(box.width), Math.round(box.height)]).toEqual([1360, 480, 860]);
    expect(await page.evaluate(() => document.querySelector("dialog")?.matches(":modal"))).toBe(true);
    await page.context().close();
  });

  it("slides out before closing, and closes at once with reduced motion", async () => {
    for (const [reducedMotion, expected] of [
      ["no-preference", { present: true, animations: ["preview-out"] }],
      ["reduce", { present: false, animations: [] }],
    ] as const) {
      const page = await harness.open({ context: { reducedMotion } });
      await card(page).press("Enter");
      await sheet(page).waitFor();
      expect(await clickAndLook(page, "Close"), reducedMotion).toEqual(expected);
      await sheet(page).waitFor({ state: "detached" });
      await page.context().close();
    }
  });

  it("opens the editor once the slide-out of Edit task has ended", async () => {
    const page = await harness.open();
    await card(page).press("Enter");
    await sheet(page).waitFor();
    expect(await clickAndLook(page, "Edit task")).toEqual({ present: true, animations: ["preview-out"] });
    await page.getByRole("dialog", { name: "WEB-12" }).waitFor();
    expect(await sheet(page).count()).toBe(0);
    await page.context().close();
  });

  it("shows the editor in the very frame the slide-out of Edit task ends", async () => {
    const page = await harness.open();
    await card(page).press("Enter");
    await sheet(page).waitFor();
    await page.evaluate(() => Promise.all(document.querySelector("dialog")!.getAnimations().map((a) => a.finished)));
    // One look per frame until the editor's box is there: the sheet sliding, or the box.
    const frames = await page.evaluate(
      () =>
        new Promise<string[]>((done) => {
          const seen: string[] = [];
          document.querySelector<HTMLButtonElement>("dialog .button.primary")!.click();
          const look = () => {
            const dialog = document.querySelector("dialog");
            const sliding = dialog?.getAnimations().some((a) => a.playState === "running") ?? false;
            const box = document.querySelector('section[role="dialog"]') !== null;
            seen.push(box ? "editor" : sliding ? "sliding" : "empty");
            if (box || seen.length > 200) done(seen);
            else requestAnimationFrame(look);
          };
          requestAnimationFrame(look);
        }),
    );
    expect(frames).not.toContain("empty");
    expect(frames.at(-1)).toBe("editor");
    await page.context().close();
  });

  it.each([
    ["Escape", (page: Page) => page.keyboard.press("Escape")],
    ["a click on the backdrop", (page: Page) => page.mouse.click(200, 400)],
  ])("closes on %s and keeps the window's shortcuts off while open", async (_name, act) => {
    const page = await harness.open();
    await card(page).press("Enter");
    await sheet(page).waitFor();
    await page.keyboard.press("n");
    expect(await page.getByRole("dialog").count()).toBe(1);
    await act(page);
    await sheet(page).waitFor({ state: "detached" });
    expect(await page.getByRole("dialog").count()).toBe(0);
    expect(await card(page).evaluate((element) => element === document.activeElement)).toBe(true);
    await page.context().close();
  });

  it("stays open on a click inside the sheet", async () => {
    const page = await harness.open();
    await card(page).press("Enter");
    await sheet(page).waitFor();
    await sheet(page).getByRole("heading", { name: "Design the landing page" }).click();
    await page.mouse.click(1300, 820);
    expect(await sheet(page).count()).toBe(1);
    await page.context().close();
  });
});
