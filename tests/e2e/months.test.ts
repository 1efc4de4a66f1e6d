// The Calendar and the Timeline against the server, in a window whose clock stands
// still on 5 March 2031 in Berlin (the clocks change there on 30 March). Each view
// is photographed at a wide and a narrow window into test-results/months/ to be looked at.
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callAction, launchBrowser, openApp, registerAccount, seriousViolations, signIn, type Account, type App } from "./harness";

interface Snapshot {
  space: { id: number };
  projects: { id: number; name: string }[];
  tasks: { id: number; title: string; status: string; due: string | null }[];
}

const folder = resolve(import.meta.dirname, "../../test-results/months");
const NOW = new Date("2031-03-05T10:00:00+01:00");
let browser: Browser;
let owner: Account & { access: string };
let app: App | undefined;
let tasks: Snapshot["tasks"];

// The shown month holds these: a day, a week, April only, no dates at all.
const TASKS = [
  { title: "Kickoff call", start_date: null, due: "2031-03-05" },
  { title: "Ship the beta", start_date: "2031-03-03", due: "2031-03-09" },
  { title: "April review", start_date: "2031-04-14", due: "2031-04-16" },
  { title: "Spring clean-up", start_date: "2031-03-28", due: "2031-04-02" },
  { title: "Someday idea", start_date: null, due: null },
];

beforeAll(async () => {
  mkdirSync(folder, { recursive: true });
  browser = await launchBrowser();
  owner = await registerAccount("Month views", "Mona Months");
  const space = ((await callAction("state", { space: null }, owner.access)) as unknown as Snapshot).space.id;
  const withProject = (await callAction("project", { space, name: "Launch", code: "LCH", color: "#6958da" }, owner.access)) as unknown as Snapshot;
  const project = withProject.projects[0]!.id;
  let answer = withProject;
  for (const fields of TASKS) {
    const task = { id: 0, version: 0, project, description: "", priority: "Medium", status: "In Progress", assignee: null, tag: "", creator: 0, checks: [], ...fields };
    answer = (await callAction("task", { space, ...task }, owner.access)) as unknown as Snapshot;
  }
  tasks = answer.tasks;
});

afterAll(async () => {
  await app?.context.close();
  await browser?.close();
});

async function openMonths(view: "Calendar" | "Gantt", width = 1360): Promise<Page> {
  await app?.context.close();
  app = await openApp(browser, { viewport: { width, height: 880 }, timezoneId: "Europe/Berlin", fixedTime: NOW });
  await signIn(app.page, owner);
  await app.page.getByRole("searchbox", { name: "Search tasks" }).waitFor();
  await app.page.getByRole("button", { name: view, exact: true }).click();
  // The view's code loads on demand: a search before it is drawn would find nothing to hide.
  await app.page.locator(view === "Calendar" ? ".calendar-grid" : ".timeline-view").waitFor();
  return app.page;
}

const idOf = (title: string) => tasks.find((t) => t.title === title)!.id;
const cell = (page: Page, day: string) => page.locator(`td[data-day="${day}"]`);
const monthTitle = (page: Page) => page.locator(".month-title").textContent();

describe("the Calendar", () => {
  it("shows a task on its due day and opens its preview", async () => {
    const page = await openMonths("Calendar");
    expect(await monthTitle(page)).toBe("March 2031");
    await expect.poll(() => cell(page, "2031-03-05").getAttribute("class")).toContain("today");
    await cell(page, "2031-03-05").getByRole("button", { name: "Kickoff call" }).click();
    const preview = page.getByRole("dialog", { name: "Task details" });
    await preview.getByRole("heading", { name: "Kickoff call" }).waitFor();
    expect(await preview.getByText(`LCH-${idOf("Kickoff call")}`, { exact: true }).count()).toBeGreaterThan(0);
  });

  it("opens a new To Do task due on the day whose number is clicked", async () => {
    const page = await openMonths("Calendar");
    await cell(page, "2031-03-20").getByRole("button", { name: "20", exact: true }).click();
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("heading", { name: "New task" }).waitFor();
    expect(await dialog.getByLabel("Due date").inputValue()).toBe("2031-03-20");
    expect(await dialog.getByLabel("Status").inputValue()).toBe("To Do");
  });

  it("follows the search and steps across months", async () => {
    const page = await openMonths("Calendar");
    await page.getByRole("searchbox", { name: "Search tasks" }).fill("kickoff");
    await cell(page, "2031-03-09").getByRole("button", { name: "Ship the beta" }).waitFor({ state: "detached" });
    // Waits for the card itself, rather than reading it the moment the other one went.
    await cell(page, "2031-03-05").getByRole("button", { name: "Kickoff call" }).waitFor();
    expect(await cell(page, "2031-03-05").getByRole("button", { name: "Kickoff call" }).count()).toBe(1);
    await page.getByRole("searchbox", { name: "Search tasks" }).fill("");
    await page.getByRole("button", { name: "Next month" }).click();
    expect(await monthTitle(page)).toBe("April 2031");
    await cell(page, "2031-04-16").getByRole("button", { name: "April review" }).waitFor();
    await page.getByRole("button", { name: "Today" }).click();
    expect(await monthTitle(page)).toBe("March 2031");
  });
});

describe("the Timeline", () => {
  const sheet = (page: Page) => page.getByRole("region", { name: "Task timeline" });
  const bar = (page: Page, title: string, dates: string) =>
    sheet(page).getByRole("button", { name: `LCH-${idOf(title)} · ${title} · In Progress · ${dates}`, exact: true });

  it("draws the month's bars, opens a task from its bar and follows the search", async () => {
    const page = await openMonths("Gantt");
    await bar(page, "Ship the beta", "Mar 3 – Mar 9").waitFor();
    expect(await page.locator(".timeline-corner").textContent()).toBe("Tasks (5)");
    expect(await page.locator('.timeline-day[aria-current="date"]').textContent()).toBe("W5");
    // The shading behind the rows lines up with the head's columns.
    const shade = (await page.locator(".timeline-shade.is-today").boundingBox())!;
    const head = (await page.locator(".timeline-day.is-today").boundingBox())!;
    expect([Math.round(shade.x), Math.round(shade.width)]).toEqual([Math.round(head.x), Math.round(head.width)]);
    await bar(page, "Kickoff call", "Due Mar 5").click();
    await page.getByRole("dialog", { name: "Task details" }).getByRole("heading", { name: "Kickoff call" }).waitFor();
    await page.keyboard.press("Escape");
    await page.getByRole("dialog").waitFor({ state: "detached" });

    await page.getByRole("searchbox", { name: "Search tasks" }).fill("beta");
    await expect.poll(() => page.locator(".timeline-corner").textContent()).toBe("Tasks (1)");
  });

  it("jumps to April with the task's first day in the middle of the free part of the sheet", async () => {
    const page = await openMonths("Gantt", 560);
    await sheet(page).getByRole("button", { name: "Show April review on 2031-04-14" }).click();
    expect(await monthTitle(page)).toBe("April 2031");
    const target = bar(page, "April review", "Apr 14 – Apr 16");
    await target.waitFor();
    const region = (await sheet(page).boundingBox())!;
    const label = (await page.locator(".timeline-corner").boundingBox())!;
    const day = (await page.locator('.timeline-day[data-date="14"]').boundingBox())!;
    const middle = (region.x + label.width + region.x + region.width) / 2;
    expect(Math.abs(day.x + day.width / 2 - middle)).toBeLessThanOrEqual(2);
  });
});

describe.each([1360, 560])("a look at the month views at %i px", (width) => {
  it("shows the Calendar whole and accessible", async () => {
    const page = await openMonths("Calendar", width);
    await cell(page, "2031-03-05").getByRole("button", { name: "Kickoff call" }).waitFor();
    await page.screenshot({ path: resolve(folder, `calendar-${width}.png`) });
    // The grid keeps its least width and scrolls sideways inside the view, never the page.
    const grid = (await page.locator(".calendar-grid").boundingBox())!;
    expect(grid.width).toBeGreaterThanOrEqual(630);
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(width);
    expect(await seriousViolations(page, ".view-area")).toEqual([]);
  });

  it("shows the Timeline whole and accessible", async () => {
    const page = await openMonths("Gantt", width);
    await page.getByRole("region", { name: "Task timeline" }).getByRole("button", { name: /Ship the beta/ }).first().waitFor();
    await page.screenshot({ path: resolve(folder, `timeline-${width}.png`) });
    const label = (await page.locator(".timeline-corner").boundingBox())!;
    expect(label.width).toBeCloseTo(width <= 580 ? 142 : Math.min(310, Math.max(200, width * 0.21)), 0);
    expect(await page.evaluate(() => document.documentElement.scrollWidth)).toBeLessThanOrEqual(width);
    expect(await seriousViolations(page, ".view-area")).toEqual([]);
  });
});
