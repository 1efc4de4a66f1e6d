import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { callAction } from "./harness/api";
import { launchBrowser, openApp, type App } from "./harness/browser";

interface DemoTask {
  id: number;
  version: number;
  project: number | null;
  title: string;
  status: string;
  issue?: number;
  [key: string]: unknown;
}
interface Demo {
  space: { id: number };
  projects: { id: number; code: string }[];
  tasks: DemoTask[];
}

let browser: Browser;
let app: App | undefined;
let access: string;

beforeAll(async () => {
  browser = await launchBrowser();
  const { email, password } = inject("demo");
  ({ access } = (await callAction("login", { email, password, register: false, device: "e2e board" })) as { access: string });
});

afterAll(async () => {
  await app?.context.close();
  await browser?.close();
});

const demoState = async () => (await callAction("state", { space: null }, access)) as unknown as Demo;

/** A task of the project the window opens on that a drop saves (no linked issue) and that is not in `status`. */
async function movableTask(status: string): Promise<DemoTask> {
  const demo = await demoState();
  const first = demo.projects[0]!.id;
  const task = demo.tasks.find((t) => t.project === first && t.status !== status && t.issue == null && t.status !== "Done");
  if (!task) throw new Error("The demo workspace has no task to move.");
  return task;
}

/** A fresh window signed in to the demo workspace, wide enough to show every lane. */
async function demoWorkspace(): Promise<Page> {
  await app?.context.close();
  app = await openApp(browser);
  // All lanes fit, so Playwright need not scroll the board while the mouse is down.
  await app.page.setViewportSize({ width: 1920, height: 1000 });
  const { email, password } = inject("demo");
  await app.page.getByLabel("Email").fill(email);
  await app.page.getByLabel("Password").fill(password);
  await app.page.getByRole("button", { name: "Sign in" }).click();
  await app.page.locator(".board").waitFor();
  return app.page;
}

const lane = (page: Page, status: string) => page.locator(".lane").and(page.getByRole("region", { name: status, exact: true }));
const laneOf = (page: Page, title: string) =>
  page.getByText(title, { exact: true }).evaluate((el) => el.closest(".lane")?.getAttribute("aria-label"));

describe("the Board against the server", () => {
  it("saves a card dragged to Done and shows it there with Saved", async () => {
    const page = await demoWorkspace();
    const task = await movableTask("Done");
    const saved = page.waitForResponse((response) => response.url().endsWith("/device/task"));
    await page.getByText(task.title, { exact: true }).dragTo(lane(page, "Done"));
    expect((await saved).status()).toBe(200);
    await expect.poll(() => laneOf(page, task.title)).toBe("Done");
    await expect.poll(() => page.getByRole("status").textContent()).toBe("Saved");

    const after = (await demoState()).tasks.find((t) => t.id === task.id)!;
    expect(after).toMatchObject({ status: "Done", title: task.title, version: task.version + 1 });
  });

  it("leaves a refused card in its lane with the server's message in the toast", async () => {
    const page = await demoWorkspace();
    const task = await movableTask("In Review");
    const from = await laneOf(page, task.title);
    // Another device changes the task first; until the window fetches again, its
    // copy is a version behind and the server refuses to save over the change.
    // The window's refetches are held back so that it cannot catch up meanwhile.
    await page.route("**/device/state", (route) => route.abort());
    await callAction("task", { ...task, title: `${task.title} ` , space: (await demoState()).space.id }, access);
    const refused = page.waitForResponse((response) => response.url().endsWith("/device/task"));
    await page.getByText(task.title, { exact: true }).dragTo(lane(page, "In Review"));
    expect((await refused).status()).toBe(409);
    await expect.poll(() => page.getByRole("status").textContent()).toMatch(/^Someone else changed this task/);
    expect(await laneOf(page, task.title)).toBe(from);
    await page.unroute("**/device/state");
  });
});
