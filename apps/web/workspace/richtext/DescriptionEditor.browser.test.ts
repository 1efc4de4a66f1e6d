// @vitest-environment node
// The editor needs a real selection, which jsdom cannot give: these run in headless Chromium.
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

const area = (page: Page) => page.getByRole("textbox", { name: "Description" });
const button = (page: Page, name: string) => page.getByRole("button", { name, exact: true });
// Without the zero-width spaces the editor keeps as caret placeholders.
const areaHtml = (page: Page) => area(page).evaluate((element) => element.innerHTML.replace(/\u200b/g, ""));
const lastChange = (page: Page) => page.evaluate(() => window.descriptionChanges.at(-1));

async function typeInto(page: Page, text: string) {
  await area(page).click();
  await page.keyboard.type(text);
}

async function selectAll(page: Page) {
  await page.keyboard.press("ControlOrMeta+A");
}

describe("the description editor in a browser", { timeout: 30_000 }, () => {
  it("removes bold from bold text and keeps the focus in the editing area", async () => {
    const page = await harness.open();
    await typeInto(page, "Hello");
    await selectAll(page);
    await button(page, "Bold").click();
    expect(await areaHtml(page)).toBe("<div><b>Hello</b></div>");
    await expect.poll(() => button(page, "Bold").getAttribute("aria-pressed")).toBe("true");
    expect(await area(page).evaluate((element) => document.activeElement === element)).toBe(true);
    expect(await lastChange(page)).toEqual({ description: "Hello", description_html: "<div><b>Hello</b></div>" });

    await button(page, "Bold").click();
    expect(await areaHtml(page)).toBe("<div>Hello</div>");
    await expect.poll(() => button(page, "Bold").getAttribute("aria-pressed")).toBe("false");
    await page.close();
  });

  it.each([
    ["Bullet list", "UL"],
    ["Numbered list", "OL"],
    ["Quote", "BLOCKQUOTE"],
  ])("turns %s on and off again", async (name, tag) => {
    const page = await harness.open();
    await typeInto(page, "Line");
    await button(page, name).click();
    expect(await area(page).evaluate((element, t) => !!element.querySelector(t), tag)).toBe(true);
    await expect.poll(() => button(page, name).getAttribute("aria-pressed")).toBe("true");
    expect((await lastChange(page))?.description_html).toContain(`<${tag.toLowerCase()}>`);

    await button(page, name).click();
    expect(await area(page).evaluate((element, t) => !!element.querySelector(t), tag)).toBe(false);
    await expect.poll(() => button(page, name).getAttribute("aria-pressed")).toBe("false");
    await page.close();
  });

  it("undoes and redoes formatting and typing", async () => {
    const page = await harness.open();
    await typeInto(page, "abc");
    await selectAll(page);
    await button(page, "Italic").click();
    expect(await areaHtml(page)).toBe("<div><i>abc</i></div>");

    await button(page, "Undo").click();
    expect(await areaHtml(page)).toBe("<div>abc</div>");
    await button(page, "Undo").click();
    expect(await areaHtml(page)).toBe("<div><br></div>");
    await button(page, "Redo").click();
    expect(await areaHtml(page)).toBe("<div>abc</div>");
    await button(page, "Redo").click();
    expect(await areaHtml(page)).toBe("<div><i>abc</i></div>");
    expect(await lastChange(page)).toEqual({ description: "abc", description_html: "<div><i>abc</i></div>" });
    await page.close();
  });

  it("links the selection only to an http or https address", async () => {
    const page = await harness.open();
    await typeInto(page, "site");
    await selectAll(page);
    await button(page, "Insert link").click();
    const field = page.getByRole("textbox", { name: "Link URL" });
    for (const refused of ["example.com", "mailto:a@b.c"]) {
      await field.fill(refused);
      await field.press("Enter");
      expect(await page.getByRole("alert").textContent()).toBe("Enter an http:// or https:// URL.");
      expect(await field.inputValue()).toBe(refused);
    }
    await field.fill("HTTPS://example.com");
    await button(page, "Apply").click();
    expect(await field.count()).toBe(0);
    expect(await areaHtml(page)).toBe('<div><a href="HTTPS://example.com">site</a></div>');
    expect((await lastChange(page))?.description_html).toBe('<div><a href="HTTPS://example.com">site</a></div>');

    await area(page).click();
    await page.keyboard.press("ArrowLeft");
    await button(page, "Remove link").click();
    expect(await areaHtml(page)).toBe("<div>site</div>");
    expect(await lastChange(page)).toEqual({ description: "site", description_html: "<div>site</div>" });
    await expect.poll(() => button(page, "Remove link").count()).toBe(0);
    await page.close();
  });

  it("opens the link bar with Ctrl+K and closes it with Escape", async () => {
    const page = await harness.open();
    await typeInto(page, "x");
    await page.keyboard.press("Control+k");
    const field = page.getByRole("textbox", { name: "Link URL" });
    expect(await field.evaluate((element) => document.activeElement === element)).toBe(true);
    await field.press("Escape");
    expect(await field.count()).toBe(0);
    expect(await area(page).evaluate((element) => document.activeElement === element)).toBe(true);
    await page.close();
  });

  it("keeps only the text of pasted HTML with a script and a mailto link", async () => {
    const page = await harness.open();
    await area(page).click();
    await area(page).evaluate((element) => {
      const data = new DataTransfer();
      data.setData("text/html", '<p>Hi <script>window.pwned = 1</script><a href="mailto:a@b.c">mail</a></p>');
      data.setData("text/plain", "Hi mail");
      element.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
    });
    await expect.poll(() => area(page).innerText()).toContain("mail");
    const html = await areaHtml(page);
    expect(html).not.toMatch(/script|href|pwned/);
    expect(await page.evaluate(() => "pwned" in window)).toBe(false);
    await expect.poll(async () => (await lastChange(page))?.description).toBe("Hi mail");
    await page.close();
  });

  it("writes back blanks and zero-width spaces as an empty description", async () => {
    const page = await harness.open({ description: "old", description_html: "<div>old</div>" });
    await area(page).click();
    await selectAll(page);
    await page.keyboard.type("   ");
    await page.keyboard.insertText("\u200b \u200b");
    await expect.poll(() => lastChange(page)).toEqual({ description: "", description_html: null });
    await page.close();
  });

  it("shows markup in a plain description literally, in the view and the editor", async () => {
    const page = await harness.open({ description: "<b>word</b>", description_html: null });
    expect(await area(page).innerText()).toBe("<b>word</b>");
    expect(await area(page).locator("b").count()).toBe(0);
    const preview = page.getByRole("region", { name: "Preview" });
    expect(await preview.innerText()).toBe("<b>word</b>");
    expect(await preview.locator("b").count()).toBe(0);
    await page.close();
  });

  it("refuses text and HTML dropped onto the editing area", async () => {
    const page = await harness.open({ description: "keep" });
    const before = await areaHtml(page);
    const box = await area(page).boundingBox();
    const data = await page.evaluateHandle(() => {
      const transfer = new DataTransfer();
      transfer.setData("text/plain", "dropped");
      transfer.setData("text/html", "<b>dropped</b>");
      return transfer;
    });
    const at = { clientX: (box?.x ?? 0) + 5, clientY: (box?.y ?? 0) + 5, dataTransfer: data };
    await area(page).dispatchEvent("dragover", at);
    await area(page).dispatchEvent("drop", at);
    expect(await areaHtml(page)).toBe(before);
    expect(await page.evaluate(() => window.descriptionChanges.length)).toBe(0);
    await page.close();
  });

  it("shows the placeholder until something is typed", async () => {
    const page = await harness.open();
    const placeholder = page.getByText("Add a description…");
    expect(await placeholder.isVisible()).toBe(true);
    await typeInto(page, "a");
    await expect.poll(() => placeholder.count()).toBe(0);
    await page.close();
  });
});
