// @vitest-environment node
// Real drag and drop needs a browser: these run the demo workspace in headless Chromium.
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

const lane = (page: Page, status: string) => page.getByRole("region", { name: status, exact: true });
const toast = (page: Page) => page.getByRole("status");
const laneOf = (page: Page, title: string) =>
  page.getByText(title, { exact: true }).evaluate((el) => el.closest(".lane")?.getAttribute("aria-label"));

/** From the focused "Move to…" button: opens the menu, picks Done, and checks the card and the focus went along. */
async function moveToLastLane(page: Page, title: string) {
  await page.keyboard.press("Enter");
  await page.getByRole("menu", { name: "Move to" }).waitFor();
  await page.keyboard.press("End");
  await page.keyboard.press("Enter");
  await expect.poll(() => laneOf(page, title)).toBe("Done");
  await expect.poll(() => page.evaluate(() => document.activeElement?.textContent ?? "")).toContain(title);
}

describe("the Board in a browser", { timeout: 30_000 }, () => {
  it("moves a dragged card when the answer arrives and shows Saved", async () => {
    // Wide enough for every lane: Playwright would scroll the board to reach the
    // target after pressing the mouse, and Chromium then starts the drag on
    // whatever card came under the pointer.
    const page = await harness.open({ width: 1920, height: 900 });
    await page.evaluate(() => (window.holdAnswers = true));
    await page.getByText("Write launch copy").dragTo(lane(page, "Done"));

    // The save leaves after the drop's own work; wait for it rather than assume it.
    await expect.poll(() => page.evaluate(() => window.saves.length)).toBe(1);
    const sent = await page.evaluate(() => window.saves);
    expect(sent[0]).toMatchObject({ action: "task", body: { id: 13, status: "Done", title: "Write launch copy", tag: "Content" } });
    // Nothing moves before the answer.
    expect(await laneOf(page, "Write launch copy")).toBe("To Do");

    await page.evaluate(() => window.releaseAnswer?.());
    await expect.poll(() => laneOf(page, "Write launch copy")).toBe("Done");
    await expect.poll(() => toast(page).textContent()).toBe("Saved");
    // A drag is no click: the preview never opened.
    expect(await page.getByRole("dialog").count()).toBe(0);
    await page.close();
  });

  it("leaves the card where it was and shows the refusal in the toast", async () => {
    const page = await harness.open();
    await page.evaluate(() => (window.refuseNextSave = "You cannot change this task."));
    await page.getByText("Write launch copy").dragTo(lane(page, "In Review"));
    await expect.poll(() => toast(page).textContent()).toBe("You cannot change this task.");
    expect(await laneOf(page, "Write launch copy")).toBe("To Do");
    await page.close();
  });

  it("moves a card from the keyboard and keeps the focus on it", async () => {
    const page = await harness.open();
    const card = page.getByRole("button", { name: /Write launch copy/ });
    await card.focus();
    await page.keyboard.press("Tab");
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("Move to…");
    await moveToLastLane(page, "Write launch copy");
    await page.close();
  });
});

/** Each mounted card whose height differs from the one its column counted, with both. */
const misfits = (page: Page) =>
  page.evaluate(() =>
    [...document.querySelectorAll<HTMLElement>("[data-height]")]
      .map((slot) => ({ title: slot.querySelector(".card-title")?.textContent, counted: Number(slot.dataset.height), drawn: slot.getBoundingClientRect().height }))
      .filter((card) => Math.abs(card.counted - card.drawn) > 0.5),
  );

describe("card heights", { timeout: 30_000 }, () => {
  it.each([
    ["Board", 1920],
    ["Board", 1360],
    ["Board", 1000],
    ["Board", 700],
    ["List", 1360],
    ["List", 700],
  ])("are drawn as counted on the %s at %i px", async (view, width) => {
    const page = await harness.open({ width, height: 900 });
    if (view === "List") {
      await page.getByRole("button", { name: "List" }).click();
      await page.getByRole("list", { name: "Tasks" }).waitFor();
    }
    await page.locator(".task-card").first().waitFor();
    // The column's width arrives with the first layout.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    expect(await page.locator("[data-height]").count()).toBeGreaterThan(5);
    expect(await misfits(page)).toEqual([]);
    await page.close();
  });
});

describe("moving through the cards by keys", { timeout: 30_000 }, () => {
  it("keeps each focused card whole below its lane's sticky head, going up with Shift+Tab", async () => {
    const page = await harness.open({ width: 1440, height: 700 }, "?tasks=60");
    await page.locator(".board").evaluate((board) => board.scrollTo(0, 900));
    const start = page.getByRole("button", { name: /Filler task 40\b/ });
    await start.waitFor();
    await start.focus();
    // How far the focused card's top stands below its lane's head (negative: under it).
    const clearance = () =>
      page.evaluate(() => {
        const shell = document.activeElement?.closest(".card-shell");
        const head = shell?.closest(".lane")?.querySelector(".lane-head");
        if (!shell || !head) return null;
        return Math.round(shell.getBoundingClientRect().top - head.getBoundingClientRect().bottom);
      });
    for (let step = 0; step < 14; step++) {
      await page.keyboard.press("Shift+Tab");
      // The board settles the scroll in the frame after the browser's own.
      await expect.poll(async () => (await clearance()) ?? 0, { message: `after ${step + 1} presses` }).toBeGreaterThanOrEqual(0);
    }
    await page.close();
  });
});

// Long lanes and lists mount only the cards near the visible part; scrolling,
// moving and reading them must still work. 2,000 fillers: a thousand more cards
// each in To Do and In Progress.
const LONG = "?tasks=2000";
/** The demo with the fillers, once its cards are there. */
async function openLong(size = { width: 1920, height: 900 }) {
  const page = await harness.open(size, LONG);
  await page.locator(".lane .task-card").first().waitFor();
  return page;
}
const mountedCards = (page: Page, status: string) => lane(page, status).locator(".task-card").count();

describe("long lanes and lists", { timeout: 30_000 }, () => {
  it("mounts a screenful of a long lane and brings in cards as the board scrolls", async () => {
    const page = await openLong();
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

  it("scrolls a task just created far down a long lane into view and highlights it", async () => {
    const page = await openLong();
    expect(await page.getByText("Filler task 1999", { exact: true }).count()).toBe(0);
    await page.evaluate(() => window.markFresh!(2098));
    const fresh = page.locator(".card-shell.fresh", { hasText: "Filler task 1999" });
    await fresh.waitFor();
    expect(await fresh.isVisible()).toBe(true);
    await page.close();
  });

  it("moves a card from a long lane by drag and drop and from the keyboard", async () => {
    const page = await openLong();
    await page.getByText("Filler task 3", { exact: true }).dragTo(lane(page, "Done"));
    await expect.poll(() => laneOf(page, "Filler task 3")).toBe("Done");

    await page.locator(".board").evaluate((board) => board.scrollTo(0, board.scrollHeight / 2));
    const card = page.getByRole("button", { name: /Filler task 1001\b/ });
    await card.waitFor();
    await card.focus();
    await page.keyboard.press("Tab");
    await moveToLastLane(page, "Filler task 1001");
    await page.close();
  });

  it("tells assistive technology the whole length of a long list", async () => {
    const page = await openLong({ width: 1360, height: 880 });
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
