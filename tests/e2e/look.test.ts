// What a person sees, measured in the browser: computed colours and layout of
// the faults that every behaviour test passed over.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { demoAccount, launchBrowser, signedInWindow, type App } from "./harness";

let browser: Browser;
const apps: App[] = [];

beforeAll(async () => {
  browser = await launchBrowser();
});

afterAll(async () => {
  for (const app of apps) await app.context.close();
  await browser?.close();
});

async function signedIn(width = 1360, account = demoAccount()): Promise<Page> {
  const app = await signedInWindow(browser, account, width);
  apps.push(app);
  return app.page;
}

/** The WCAG contrast ratio of an element's text colour against its own background colour. */
function contrastOf(page: Page, selector: string): Promise<number> {
  return page.locator(selector).first().evaluate((element) => {
    const channels = (colour: string) => colour.match(/[\d.]+/g)!.slice(0, 3).map(Number);
    const luminance = (colour: string) => {
      const [r, g, b] = channels(colour).map((value) => {
        const c = value / 255;
        return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
      });
      return 0.2126 * r! + 0.7152 * g! + 0.0722 * b!;
    };
    const style = getComputedStyle(element);
    const [light, dark] = [luminance(style.color), luminance(style.backgroundColor)].sort((a, b) => b - a);
    return (light! + 0.05) / (dark! + 0.05);
  });
}

const editor = (page: Page) => page.getByRole("dialog");

describe("the look of the workspace screen", () => {
  it("draws notices, error notices and link buttons in colours that read", async () => {
    const page = await signedIn();
    await page.getByRole("button", { name: "Add task", exact: true }).first().click();
    // "Add item" keeps the accent colour rather than the text colour around it.
    const accent = await editor(page).getByRole("button", { name: "Add item" }).evaluate((el) => getComputedStyle(el).color);
    expect(accent).toBe("rgb(75, 60, 196)");
    await editor(page).getByRole("textbox", { name: "Task title" }).fill(`Legible notice ${Date.now().toString(36)}`);
    await editor(page).getByRole("button", { name: "Create task" }).click();
    await page.getByRole("status").getByText("Saved").waitFor();
    expect(await contrastOf(page, ".toast")).toBeGreaterThanOrEqual(4.5);
    // The error notice is the same box in another colour.
    await page.locator(".toast").evaluate((toast) => toast.classList.add("error"));
    expect(await contrastOf(page, ".toast.error")).toBeGreaterThanOrEqual(4.5);
  });

  it("brings a new card into view and highlights it", async () => {
    const page = await signedIn(560);
    const title = `Fresh card ${Date.now().toString(36)}`;
    // The last lane, which starts off screen at this width.
    await page.getByRole("button", { name: "Add to Blocked" }).click();
    await editor(page).getByRole("textbox", { name: "Task title" }).fill(title);
    await page.evaluate(() => document.querySelector(".board")?.scrollTo(0, 0));
    await editor(page).getByRole("button", { name: "Create task" }).click();
    const card = page.locator(".card-shell", { hasText: title });
    await expect.poll(() => card.evaluate((el) => el.classList.contains("fresh"))).toBe(true);
    const box = (await card.boundingBox())!;
    const area = (await page.locator(".board").boundingBox())!;
    expect(box.x).toBeGreaterThanOrEqual(area.x);
    expect(box.x + box.width).toBeLessThanOrEqual(area.x + area.width + 1);
  });

  it("shows another project from its first lane", async () => {
    const page = await signedIn(560);
    await page.locator(".board").evaluate((board) => board.scrollTo(board.scrollWidth, 0));
    expect(await page.locator(".board").evaluate((board) => board.scrollLeft)).toBeGreaterThan(0);
    await page.getByRole("button", { name: "Menu" }).click();
    await page.getByRole("list", { name: "Projects" }).getByRole("button").nth(1).click();
    await expect.poll(() => page.locator(".board").evaluate((board) => board.scrollLeft)).toBe(0);
  });

  it("shows the focus of the search field as its own rounded ring", async () => {
    const page = await signedIn();
    const search = page.getByRole("searchbox", { name: "Search tasks" });
    await search.focus();
    expect(await search.evaluate((el) => getComputedStyle(el).outlineStyle)).toBe("none");
    expect(await page.locator(".search-field").evaluate((el) => getComputedStyle(el).boxShadow)).not.toBe("none");
  });
});

describe("the look of the task editor", () => {
  it("lists assignees as small checkboxes beside names that show in full", async () => {
    const page = await signedIn();
    await page.getByRole("button", { name: "Add task", exact: true }).first().click();
    await editor(page).locator("summary").click();
    const options = editor(page).locator(".assignee-options");
    const rows = await options.locator(".check-row").evaluateAll((labels) =>
      labels.map((label) => {
        const box = label.querySelector("input")!.getBoundingClientRect();
        const name = label.querySelector("span")!;
        return { width: box.width, height: box.height, clipped: name.scrollWidth > name.clientWidth + 1, nameWidth: name.getBoundingClientRect().width };
      }),
    );
    expect(rows.length).toBeGreaterThan(1);
    for (const row of rows) {
      expect(row.width).toBeLessThanOrEqual(20);
      expect(row.height).toBeLessThanOrEqual(20);
      expect(row.clipped).toBe(false);
      expect(row.nameWidth).toBeGreaterThan(20);
    }
    // Nothing scrolls sideways.
    expect(await options.evaluate((el) => el.scrollWidth <= el.clientWidth)).toBe(true);
  });

  it("says No date in an empty date field instead of showing a date", async () => {
    const page = await signedIn();
    await page.getByRole("button", { name: "Add task", exact: true }).first().click();
    const start = editor(page).getByLabel("Start date");
    expect(await start.evaluate((el) => getComputedStyle(el).color)).toBe("rgba(0, 0, 0, 0)");
    expect(await editor(page).locator(".date-hint").first().isVisible()).toBe(true);
    await start.fill("2026-05-04");
    expect(await start.evaluate((el) => getComputedStyle(el).color)).not.toBe("rgba(0, 0, 0, 0)");
    expect(await editor(page).locator(".date-hint").count()).toBe(1);
  });
});

describe("the preview", () => {
  it("stays open after a viewer's double click on a card", async () => {
    const page = await signedIn(1360, { email: "sam@example.com", password: demoAccount().password });
    await page.locator(".task-card").first().dblclick();
    const sheet = page.getByRole("dialog", { name: "Task details" });
    await sheet.waitFor();
    await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)));
    expect(await page.locator("dialog.preview-sheet").evaluate((el) => el.classList.contains("closing"))).toBe(false);
    expect(await sheet.isVisible()).toBe(true);
  });
});
