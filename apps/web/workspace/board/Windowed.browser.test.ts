// @vitest-environment node
// Long lanes and lists mount only the cards near the visible part; these check in
// headless Chromium that scrolling, moving and reading them still work.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { startHarness, type Harness } from "./harness/chromium";

let harness: Harness;

beforeAll(async () => {
  harness = await startHarness();
}, 60_000);

afterAll(async () => {
  await harness?.close();
});

// 2,000 fillers: a thousand more cards each in To Do and In Progress.
const LONG = "?tasks=2000";
const lane = (page: Page, status: string) => page.getByRole("region", { name: status, exact: true });
const laneOf = (page: Page, title: string) =>
  page.getByText(title, { exact: true }).evaluate((el) => el.closest(".lane")?.getAttribute("aria-label"));
const mountedCards = (page: Page, status: string) => lane(page, status).locator(".task-card").count();

describe("long lanes and lists", { timeout: 30_000 }, () => {
  it("mounts a screenful of a long lane and brings in cards as the board scrolls", async () => {
    const page = await harness.open({ width: 1920, height: 900 }, LONG);
    expect(await lane(page, "To Do").locator(".lane-count").textContent()).toBe("1002");
    expect(await mountedCards(page, "To Do")).toBeLessThan(40);
    expect(await page.getByText("Filler task 1999", { exact: true }).count()).toBe(0);

    await page.locator(".board").evaluate((board) => board.scrollTo(0, board.scrollHeight));
    const last = page.getByRole("button", { name: /Filler task 1999/ });
    await last.waitFor();
    expect(await last.isVisible()).toBe(true);
    expect(await mountedCards(page, "To Do")).toBeLessThan(40);
    // The cards at the top left with the scroll.
    expect(await page.getByText("Write launch copy", { exact: true }).count()).toBe(0);
    await page.close();
  });

  it("moves a card from a long lane by drag and drop and from the keyboard", async () => {
    const page = await harness.open({ width: 1920, height: 900 }, LONG);
    await page.getByText("Filler task 3", { exact: true }).dragTo(lane(page, "Done"));
    await expect.poll(() => laneOf(page, "Filler task 3")).toBe("Done");

    await page.locator(".board").evaluate((board) => board.scrollTo(0, board.scrollHeight / 2));
    const card = page.getByRole("button", { name: /Filler task 1001\b/ });
    await card.waitFor();
    await card.focus();
    await page.keyboard.press("Tab");
    await page.keyboard.press("Enter");
    await page.getByRole("menu", { name: "Move to" }).waitFor();
    await page.keyboard.press("End");
    await page.keyboard.press("Enter");
    await expect.poll(() => laneOf(page, "Filler task 1001")).toBe("Done");
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent ?? "")).toContain("Filler task 1001");
    await page.close();
  });

  it("tells assistive technology the whole length of a long list", async () => {
    const page = await harness.open({ width: 1360, height: 880 }, LONG);
    await page.getByRole("button", { name: "List" }).click();
    const list = page.getByRole("list", { name: "Tasks" });
    await list.waitFor();
    const items = list.getByRole("listitem");
    expect(await items.count()).toBeLessThan(60);
    expect(await items.first().getAttribute("aria-setsize")).toBe("2008");
    expect(await items.first().getAttribute("aria-posinset")).toBe("1");

    await page.locator(".view-area").evaluate((area) => area.scrollTo(0, area.scrollHeight));
    await expect.poll(() => items.last().getAttribute("aria-posinset")).toBe("2008");
    await page.close();
  });
});
