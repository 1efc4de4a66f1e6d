import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { launchBrowser, openApp, type App } from "./harness/browser";

let browser: Browser;
let app: App | undefined;

beforeAll(async () => {
  browser = await launchBrowser();
});

afterAll(async () => {
  await app?.context.close();
  await browser?.close();
});

/** A fresh window signed in to the demo workspace, on its project "Website redesign". */
async function demoWorkspace(): Promise<Page> {
  await app?.context.close();
  app = await openApp(browser);
  const { page } = app;
  const { email, password } = inject("demo");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(password);
  await page.getByRole("button", { name: "Sign in" }).click();
  await page.getByRole("button", { name: "Website redesign" }).first().click();
  await page.getByRole("heading", { name: "Website redesign" }).waitFor();
  return page;
}

const card = (page: Page, title: string) => page.getByRole("button", { name: title }).first();
const sheet = (page: Page) => page.getByRole("dialog", { name: "Task details" });

describe("the task preview and the inbox", () => {
  it("opens the preview a click delay after a single click, and closes it on Escape", async () => {
    const page = await demoWorkspace();
    await card(page, "Pick the type scale").waitFor();
    // Times the click and the sheet's arrival inside the page, where the delay is measured.
    await page.evaluate(() => {
      const marks: Record<string, number> = {};
      (window as unknown as { marks: Record<string, number> }).marks = marks;
      document.addEventListener("click", () => (marks.click ??= performance.now()), { capture: true });
      new MutationObserver(() => {
        if (document.querySelector("dialog")) marks.sheet ??= performance.now();
      }).observe(document.body, { childList: true, subtree: true });
    });
    await card(page, "Pick the type scale").click();
    await sheet(page).waitFor();
    const marks = await page.evaluate(() => (window as unknown as { marks: Record<string, number> }).marks);
    expect(marks.sheet! - marks.click!).toBeGreaterThanOrEqual(295);
    await sheet(page).getByRole("heading", { name: "Pick the type scale" }).waitFor();
    expect(await sheet(page).getByText("Website redesign").count()).toBe(1);

    await page.keyboard.press("Escape");
    await sheet(page).waitFor({ state: "detached" });
    expect(await page.getByRole("dialog").count()).toBe(0);
  });

  it("lists a comment made in the editor in the inbox and opens its task from there", async () => {
    const page = await demoWorkspace();
    await card(page, "Build the hero section").dblclick();
    // The editor's code loads on demand: the dialog comes once it is there.
    const editor = page.getByRole("dialog").filter({ has: page.getByRole("textbox", { name: "Task title" }) });
    await editor.waitFor();
    const key = await editor.getByRole("heading").first().textContent();

    const comment = `Hero copy is final (${Date.now().toString(36)})`;
    await editor.getByPlaceholder("Write a comment…").fill(comment);
    await editor.getByRole("button", { name: "Send comment" }).click();
    await editor.getByText(comment).waitFor();
    await editor.getByRole("button", { name: "Close" }).click();

    await page.getByRole("button", { name: /^Inbox/ }).click();
    const inbox = page.getByRole("dialog", { name: "Inbox · Team activity" });
    const entry = inbox.getByRole("button").filter({ hasText: comment });
    expect(await entry.textContent()).toContain("Build the hero section");
    expect(await entry.textContent()).toContain(`Maya Chen · ${comment}`);
    await entry.click();

    await inbox.waitFor({ state: "detached" });
    const reopened = page.getByRole("dialog", { name: key ?? "" });
    expect(await reopened.getByRole("textbox", { name: "Task title" }).inputValue()).toBe("Build the hero section");
  });
});
