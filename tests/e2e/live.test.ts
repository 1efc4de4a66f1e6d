import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callAction, demoAccount, launchBrowser, openApp, signIn, type App } from "./harness";

let browser: Browser;
const apps: App[] = [];

beforeAll(async () => {
  browser = await launchBrowser();
});

afterAll(async () => {
  for (const app of apps) await app.context.close();
  await browser?.close();
});

async function demoWindow(): Promise<Page> {
  const app = await openApp(browser);
  apps.push(app);
  await signIn(app.page, demoAccount());
  await app.page.getByRole("heading", { name: "Orbilo Demo" }).waitFor();
  return app.page;
}

const taskCount = async (page: Page) => Number((await page.getByText(/tasks in/).textContent())?.match(/(\d+) tasks/)?.[1]);

describe("the live channel", () => {
  it("shows a task saved elsewhere in two open windows within a second", async () => {
    const windows = [await demoWindow(), await demoWindow()];
    const before = await taskCount(windows[0]!);
    expect(await taskCount(windows[1]!)).toBe(before);

    const { access } = await callAction("login", { ...demoAccount(), register: false, device: "e2e" });
    const state = await callAction("state", { space: null }, access as string);
    const space = (state.space as { id: number }).id;
    const project = (state.projects as { id: number }[])[0]!.id;
    // Both windows are subscribed once their channel answer has gone out; polling alone would take 12 s.
    await windows[0]!.waitForTimeout(500);
    await callAction("task", {
      space, id: 0, version: 0, project, title: "Made in another window", description: "", priority: "Medium",
      status: "To Do", assignee: null, start_date: null, due: null, tag: "", creator: 0, checks: [],
    }, access as string);

    const expected = `${before + 1} tasks`;
    await Promise.all(windows.map((page) => page.getByText(expected, { exact: false }).waitFor({ timeout: 1_000 })));
  });
});
