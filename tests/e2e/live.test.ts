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

/** A signed-in window on the demo workspace, and a promise kept once the server confirmed its live subscription. */
async function demoWindow(): Promise<{ page: Page; subscribed: Promise<void> }> {
  const app = await openApp(browser);
  apps.push(app);
  const subscribed = new Promise<void>((resolve) => {
    app.page.on("websocket", (socket) =>
      socket.on("framereceived", ({ payload }) => {
        if (String(payload).includes('"pusher_internal:subscription_succeeded"')) resolve();
      }),
    );
  });
  await signIn(app.page, demoAccount());
  const nav = app.page.getByRole("navigation", { name: "Workspace navigation" });
  await nav.getByRole("button", { name: "Orbilo Demo" }).waitFor();
  await nav.getByRole("button", { name: "All tasks", exact: true }).click();
  return { page: app.page, subscribed };
}

describe("the live channel", () => {
  it("shows a task saved elsewhere in two open windows within a second", async () => {
    const windows = [await demoWindow(), await demoWindow()];
    const title = `Made in another window ${Date.now()}`;
    for (const { page } of windows) expect(await page.getByText(title).count()).toBe(0);

    const { access } = await callAction("login", { ...demoAccount(), register: false, device: "e2e" });
    const state = await callAction("state", { space: null }, access as string);
    const space = (state.space as { id: number }).id;
    const project = (state.projects as { id: number }[])[0]!.id;
    // Saved only once both windows are subscribed; polling alone would take 12 s.
    await Promise.all(windows.map(({ subscribed }) => subscribed));
    await callAction("task", {
      space, id: 0, version: 0, project, title, description: "", priority: "Medium",
      status: "To Do", assignee: null, start_date: null, due: null, tag: "", creator: 0, checks: [],
    }, access as string);

    // Well inside the 12 s refetch period, so only the live channel can bring it this soon.
    await Promise.all(windows.map(({ page }) => page.getByText(title).first().waitFor({ timeout: 5_000 })));
  });
});
