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

/**
 * Starts recording, in the page, the sheet's animations as they start and end
 * and the moment it leaves the page. Tests wait on these records rather than
 * read the running animations a round trip later, when a slide may be over.
 */
const recordSheet = (page: Page) =>
  page.evaluate(() => {
    const log: string[] = [];
    (window as unknown as { sheetLog: string[] }).sheetLog = log;
    for (const type of ["animationstart", "animationend"])
      document.addEventListener(
        type,
        (event) => {
          if ((event.target as Element).localName !== "dialog") return;
          const name = (event as AnimationEvent).animationName;
          log.push(`${type}:${name}`);
          // The sheet may leave in the very task its slide ends, before an animationend
          // reaches a listener, so the slide's own end is recorded from its promise.
          if (type === "animationstart")
            for (const animation of (event.target as Element).getAnimations())
              if ((animation as CSSAnimation).animationName === name)
                void animation.finished.then(() => log.push(`finished:${name}`), () => log.push(`cancelled:${name}`));
        },
        true,
      );
    const times = { click: 0, added: 0 };
    (window as unknown as { sheetTimes: typeof times }).sheetTimes = times;
    document.addEventListener("click", () => (times.click ||= performance.now()), true);
    const isSheet = (node: Node) => node instanceof Element && (node.localName === "dialog" || node.querySelector("dialog"));
    new MutationObserver((changes) => {
      for (const change of changes) {
        for (const node of change.addedNodes) if (isSheet(node)) times.added ||= performance.now();
        for (const node of change.removedNodes) if (isSheet(node)) log.push("removed");
      }
    }).observe(document.body, { childList: true, subtree: true });
  });

/** Milliseconds from the first click to the sheet's arrival, both timed in the page. */
const clickToSheet = (page: Page) =>
  page.evaluate(() => {
    const { click, added } = (window as unknown as { sheetTimes: { click: number; added: number } }).sheetTimes;
    return added - click;
  });

/** Waits until the record holds `last`, then gives the whole record. */
const sheetLog = async (page: Page, last: string) => {
  await page.waitForFunction((entry) => (window as unknown as { sheetLog: string[] }).sheetLog.includes(entry), last, { timeout: 10_000 });
  return page.evaluate(() => (window as unknown as { sheetLog: string[] }).sheetLog);
};

/** Clicks a button of the sheet and gives the animations running right after the click, read in the same task. */
const clickAndLook = (page: Page, name: string) =>
  page.evaluate((label) => {
    document.querySelector<HTMLButtonElement>(`dialog button[aria-label="${label}"], dialog .button.primary`)!.click();
    return document.querySelector("dialog")?.getAnimations().map((a) => (a as CSSAnimation).animationName) ?? [];
  }, name);

const slideOut = ["animationstart:preview-out", "finished:preview-out", "removed"];
const withoutSlideIn = (log: string[]) =>
  log.filter((entry) => !entry.endsWith(":preview-in") && entry !== "animationend:preview-out");

describe("the preview sheet in a browser", { timeout: 40_000 }, () => {
  it("opens after the click delay as a modal sheet at the right edge that slides in", async () => {
    const page = await harness.open();
    await recordSheet(page);
    await card(page).click();
    const slideIn = (await sheetLog(page, "animationend:preview-in")).filter((entry) => !entry.startsWith("finished:"));
    expect(slideIn).toEqual(["animationstart:preview-in", "animationend:preview-in"]);
    const box = await sheet(page).boundingBox();
    // A lower bound only: a loaded machine makes the wait longer, never shorter.
    expect(await clickToSheet(page)).toBeGreaterThanOrEqual(295);
    expect(box && [Math.round(box.x + box.width), Math.round(box.width), Math.round(box.height)]).toEqual([1360, 480, 860]);
    expect(await page.evaluate(() => document.querySelector("dialog")?.matches(":modal"))).toBe(true);
    await page.context().close();
  });

  it("slides out before closing, and closes at once with reduced motion", async () => {
    for (const [reducedMotion, running, log] of [
      ["no-preference", ["preview-out"], slideOut],
      ["reduce", [], ["removed"]],
    ] as const) {
      const page = await harness.open({ context: { reducedMotion } });
      await recordSheet(page);
      await card(page).press("Enter");
      await sheet(page).waitFor();
      expect(await clickAndLook(page, "Close"), reducedMotion).toEqual(running);
      expect(withoutSlideIn(await sheetLog(page, "removed")), reducedMotion).toEqual(log);
      await page.context().close();
    }
  });

  it("opens the editor once the slide-out of Edit task has ended", async () => {
    const page = await harness.open();
    await recordSheet(page);
    await card(page).press("Enter");
    await sheet(page).waitFor();
    expect(await clickAndLook(page, "Edit task")).toEqual(["preview-out"]);
    await page.getByRole("dialog", { name: "WEB-12" }).waitFor();
    expect(withoutSlideIn(await sheetLog(page, "removed"))).toEqual(slideOut);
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
