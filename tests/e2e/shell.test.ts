import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { callAction } from "./harness/api";
import { launchBrowser, openApp, type App } from "./harness/browser";

interface DemoTask {
  id: number;
  project: number | null;
  title: string;
  priority: string;
}

let browser: Browser;
let app: App | undefined;
let demo: { projects: { id: number; name: string; code: string }[]; tasks: DemoTask[] };

beforeAll(async () => {
  browser = await launchBrowser();
  const { email, password } = inject("demo");
  const { access } = await callAction("login", { email, password, register: false, device: "e2e shell" });
  demo = (await callAction("state", { space: null }, access as string)) as typeof demo;
});

afterAll(async () => {
  await app?.context.close();
  await browser?.close();
});

async function signIn(page: Page) {
  const { email, password } = inject("demo");
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(password);
  await page.getByRole("button", { name: "Sign in" }).click();
  await page.getByRole("searchbox", { name: "Search tasks" }).waitFor();
}

/** A fresh window signed in to the demo workspace. */
async function demoWorkspace(width = 1360, height = 880): Promise<Page> {
  await app?.context.close();
  app = await openApp(browser);
  await app.page.setViewportSize({ width, height });
  await signIn(app.page);
  return app.page;
}

const projectOrder = (page: Page) => page.getByRole("list", { name: "Projects" }).locator(".project-name").allTextContents();

/** The task keys the view area shows, whatever view renders them. */
async function shownKeys(page: Page, code: string): Promise<string[]> {
  const texts = await page.getByRole("region", { name: /view$/ }).getByRole("button").allTextContents();
  const keys = texts.flatMap((text) => text.match(new RegExp(`${code}-\\d+`, "g")) ?? []);
  return [...new Set(keys)].sort();
}

function keysOf(tasks: DemoTask[], code: string): string[] {
  return tasks.map((task) => `${code}-${task.id}`).sort();
}

describe("the workspace screen on the demo workspace", () => {
  it("puts a starred project first and keeps it there after a reload", async () => {
    const page = await demoWorkspace();
    const names = demo.projects.map((p) => p.name);
    expect(await projectOrder(page)).toEqual(names);

    const last = names[names.length - 1]!;
    await page.getByRole("list", { name: "Projects" }).getByRole("button", { name: last }).click();
    await page.getByRole("button", { name: "Favorite project" }).click();
    expect(await projectOrder(page)).toEqual([last, ...names.slice(0, -1)]);

    // The stand-in bridge keeps the token in page memory, so a reload signs out.
    await page.reload();
    await signIn(page);
    expect(await projectOrder(page)).toEqual([last, ...names.slice(0, -1)]);
    await page.getByRole("list", { name: "Projects" }).getByRole("button", { name: last }).click();
    expect(await page.getByRole("button", { name: "Favorite project" }).getAttribute("aria-pressed")).toBe("true");
  });

  it("narrows the visible tasks by search and by filters", async () => {
    const page = await demoWorkspace();
    const first = demo.projects[0]!;
    const inProject = demo.tasks.filter((task) => task.project === first.id);
    expect(await page.getByRole("heading", { level: 1 }).textContent()).toBe(first.name);
    expect(await shownKeys(page, first.code)).toEqual(keysOf(inProject, first.code));

    const target = inProject[inProject.length - 1]!;
    const search = page.getByRole("searchbox", { name: "Search tasks" });
    await search.fill(`${first.code.toLowerCase()}-${target.id}`);
    expect(await shownKeys(page, first.code)).toEqual([`${first.code}-${target.id}`]);
    await search.fill("");

    await page.getByRole("button", { name: "Filter" }).click();
    await page.getByLabel("Priority").selectOption("High");
    expect(await shownKeys(page, first.code)).toEqual(keysOf(inProject.filter((t) => t.priority === "High"), first.code));
    await page.getByRole("button", { name: "Clear filters" }).click();
    expect(await shownKeys(page, first.code)).toEqual(keysOf(inProject, first.code));

    // Ctrl+K reaches the search field from anywhere; a new scope empties it.
    await page.getByRole("heading", { level: 1 }).click();
    await page.keyboard.press("Control+k");
    await page.keyboard.type(target.title);
    expect(await shownKeys(page, first.code)).toContain(`${first.code}-${target.id}`);
    await page.getByRole("button", { name: "All tasks" }).click();
    expect(await search.inputValue()).toBe("");
  });

  // Each row: what is visible at that window width.
  it.each([
    [1360, { sidebar: true, toggle: true, menu: false, breadcrumb: true, account: true, team: true, star: true, toolText: true, hint: true }],
    [1100, { sidebar: false, toggle: false, menu: true, breadcrumb: true, account: true, team: true, star: true, toolText: true, hint: true }],
    [860, { sidebar: false, toggle: false, menu: true, breadcrumb: false, account: false, team: false, star: false, toolText: false, hint: true }],
    [560, { sidebar: false, toggle: false, menu: true, breadcrumb: false, account: false, team: false, star: false, toolText: false, hint: false }],
  ])("lays the frame out for a window %i px wide", async (width, expected) => {
    const page = await demoWorkspace(width);
    const shown = {
      sidebar: await page.getByRole("navigation", { name: "Workspace navigation" }).isVisible(),
      toggle: await page.getByRole("button", { name: "Toggle sidebar" }).isVisible(),
      menu: await page.getByRole("button", { name: "Menu" }).isVisible(),
      breadcrumb: await page.getByRole("navigation", { name: "Breadcrumb" }).isVisible(),
      account: await page.getByRole("button", { name: "My account" }).isVisible(),
      team: await page.getByRole("button", { name: "View team" }).isVisible(),
      star: await page.getByRole("button", { name: "Favorite project" }).isVisible(),
      toolText: await page.getByRole("button", { name: "Filter" }).getByText("Filter").isVisible(),
      hint: await page.getByText("Ctrl K").isVisible(),
    };
    expect(shown).toEqual(expected);
    expect(await page.getByRole("searchbox", { name: "Search tasks" }).isVisible()).toBe(true);
    expect(await page.getByRole("button", { name: "Board" }).isVisible()).toBe(true);

    const folder = resolve(import.meta.dirname, "../../test-results");
    mkdirSync(folder, { recursive: true });
    await page.screenshot({ path: resolve(folder, `shell-${width}.png`) });

    if (expected.menu) {
      await page.getByRole("button", { name: "Menu" }).click();
      expect(await page.getByRole("navigation", { name: "Workspace navigation" }).isVisible()).toBe(true);
      await page.screenshot({ path: resolve(folder, `shell-${width}-menu.png`) });
      await page.getByRole("button", { name: "Close navigation" }).click({ position: { x: width - 10, y: 10 } });
      expect(await page.getByRole("navigation", { name: "Workspace navigation" }).isVisible()).toBe(false);
    }
  });
});
