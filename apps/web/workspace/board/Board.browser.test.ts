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
    await page.keyboard.press("Enter");
    await page.getByRole("menu", { name: "Move to" }).waitFor();
    await page.keyboard.press("End");
    await page.keyboard.press("Enter");
    await expect.poll(() => laneOf(page, "Write launch copy")).toBe("Done");
    await expect.poll(() => page.evaluate(() => document.activeElement?.textContent ?? "")).toContain("Write launch copy");
    await page.close();
  });
});
