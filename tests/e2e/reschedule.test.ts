// Rescheduling by hand against the server: bars dragged on the Timeline and tasks dragged
// to another day of the Calendar, by pointer and by keys, in a window whose clock stands
// still on 5 March 2031 in Berlin (the clocks change there on 30 March). The journeys read
// the result back from the server, as a second device would.
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, it } from "vitest";
import { callAction, launchBrowser, openApp, registerAccount, signIn, type Account, type App } from "./harness";

interface Task {
  id: number;
  version: number;
  title: string;
  start_date: string | null;
  due: string | null;
  [key: string]: unknown;
}
interface Snapshot {
  space: { id: number };
  projects: { id: number }[];
  tasks: Task[];
}

const folder = resolve(import.meta.dirname, "../../test-results/reschedule");
const NOW = new Date("2031-03-05T10:00:00+01:00");
let browser: Browser;
let owner: Account & { access: string };
let viewer: Account & { access: string };
let space: number;
let project: number;
let app: App | undefined;

beforeAll(async () => {
  mkdirSync(folder, { recursive: true });
  browser = await launchBrowser();
  owner = await registerAccount("Rescheduling", "Rita Reschedule");
  space = ((await callAction("state", { space: null }, owner.access)) as unknown as Snapshot).space.id;
  project = ((await callAction("project", { space, name: "Launch", code: "LCH", color: "#6958da" }, owner.access)) as unknown as Snapshot).projects[0]!.id;
  viewer = await registerAccount("", "Vera Viewer");
  const { code } = (await callAction("invite", { space, role: "viewer" }, owner.access)) as { code: string };
  await callAction("join", { code }, viewer.access);
});

afterEach(async () => {
  await app?.context.close();
  app = undefined;
});
afterAll(async () => {
  await browser?.close();
});

/** A new task of the owner's with these dates; each journey moves its own. */
async function addTask(title: string, start_date: string | null, due: string | null): Promise<Task> {
  const task = { id: 0, version: 0, project, title, description: "", priority: "Medium", status: "In Progress", assignee: null, tag: "", creator: 0, checks: [], start_date, due };
  const answer = (await callAction("task", { space, ...task }, owner.access)) as unknown as Snapshot & { savedTaskId: number };
  return answer.tasks.find((t) => t.id === answer.savedTaskId)!;
}

async function stored(id: number): Promise<Task> {
  const snapshot = (await callAction("state", { space }, owner.access)) as unknown as Snapshot;
  return snapshot.tasks.find((t) => t.id === id)!;
}

async function open(view: "Calendar" | "Gantt", account: Account = owner): Promise<Page> {
  app = await openApp(browser, { viewport: { width: 1360, height: 880 }, timezoneId: "Europe/Berlin", fixedTime: NOW });
  await signIn(app.page, account);
  await app.page.getByRole("searchbox", { name: "Search tasks" }).waitFor();
  await app.page.getByRole("button", { name: view, exact: true }).click();
  return app.page;
}

const datesOf = async (id: number) => {
  const task = await stored(id);
  return [task.start_date, task.due];
};

describe("the Timeline", () => {
  const sheet = (page: Page) => page.getByRole("region", { name: "Task timeline" });
  const barOf = (page: Page, task: Task) => sheet(page).locator(`.timeline-bar[data-task-id="${task.id}"]`);
  const metaOf = (page: Page, task: Task) =>
    sheet(page).locator(".timeline-row", { has: page.locator(`.timeline-bar[data-task-id="${task.id}"]`) }).locator(".timeline-meta");

  async function dayWidth(page: Page) {
    return (await page.locator(".timeline-day").first().boundingBox())!.width;
  }

  /** Holds the bar at `x` of its box (0 its left end, 1 its right end) and moves it by `days`. */
  async function hold(page: Page, task: Task, x: number, days: number) {
    // The sheet scrolls sideways at this width: the bar's month end may lie beyond the view.
    await barOf(page, task).scrollIntoViewIfNeeded();
    const box = (await barOf(page, task).boundingBox())!;
    const from = { x: box.x + box.width * x, y: box.y + box.height / 2 };
    await page.mouse.move(from.x, from.y);
    await page.mouse.down();
    await page.mouse.move(from.x + days * (await dayWidth(page)), from.y, { steps: 8 });
  }

  it("moves a bar by whole days with the dates shown on the way, and saves both", async () => {
    const task = await addTask("Ship the beta", "2031-03-03", "2031-03-09");
    const page = await open("Gantt");
    await barOf(page, task).waitFor();
    await hold(page, task, 0.5, 2);
    expect(await page.locator(".timeline-drag-dates").textContent()).toBe("Mar 5 – Mar 11");
    await page.screenshot({ path: resolve(folder, "timeline-drag.png") });
    await page.mouse.up();
    await page.getByText("Saved", { exact: true }).waitFor();
    expect(await metaOf(page, task).textContent()).toBe("In Progress · Mar 5 – Mar 11");
    expect(await datesOf(task.id)).toEqual(["2031-03-05", "2031-03-11"]);
    // The release opened nothing.
    expect(await page.getByRole("dialog").count()).toBe(0);
  });

  it("changes one end by its grip, never past the other, and keeps it across the clock change", async () => {
    const task = await addTask("Spring clean-up", "2031-03-26", "2031-03-28");
    const page = await open("Gantt");
    await barOf(page, task).waitFor();
    await hold(page, task, 0.98, 3);
    expect(await page.locator(".timeline-drag-dates").textContent()).toBe("Mar 26 – Mar 31");
    await page.mouse.up();
    await page.getByText("Saved", { exact: true }).waitFor();
    expect(await datesOf(task.id)).toEqual(["2031-03-26", "2031-03-31"]);

    await hold(page, task, 0.02, 9);
    expect(await page.locator(".timeline-drag-dates").textContent()).toBe("Mar 31");
    await page.mouse.up();
    await expect.poll(() => datesOf(task.id)).toEqual(["2031-03-31", "2031-03-31"]);
  });

  it("cancels a drag on Escape and moves by keys", async () => {
    const task = await addTask("Kickoff call", null, "2031-03-12");
    const page = await open("Gantt");
    await barOf(page, task).waitFor();
    await hold(page, task, 0.5, 3);
    await page.keyboard.press("Escape");
    await page.mouse.up();
    expect(await metaOf(page, task).textContent()).toBe("In Progress · Due Mar 12");
    expect(await page.getByRole("dialog").count()).toBe(0);

    await barOf(page, task).focus();
    await page.keyboard.press("Alt+ArrowRight");
    await page.getByText("Saved", { exact: true }).waitFor();
    await expect.poll(() => datesOf(task.id)).toEqual([null, "2031-03-13"]);
    await page.keyboard.press("Alt+Shift+ArrowLeft");
    await expect.poll(() => datesOf(task.id)).toEqual([null, "2031-03-12"]);
    // The page stayed where it was: Alt+← is not the history's Back here.
    expect(await page.locator(".timeline-view").count()).toBe(1);
  });

  it("puts the bar back with the server's message when the save is refused", async () => {
    const task = await addTask("Order swag", "2031-03-16", "2031-03-18");
    const page = await open("Gantt");
    await barOf(page, task).waitFor();
    // The save goes out with an older version of the task, as from a window whose copy is
    // out of date: the server itself refuses it.
    await page.route("**/device/task", async (route) => {
      const body = JSON.parse(route.request().postData() ?? "{}") as { version: number };
      await route.continue({ postData: JSON.stringify({ ...body, version: body.version - 1 }) });
    });
    await hold(page, task, 0.5, 2);
    await page.mouse.up();
    await page.getByText(/Someone else changed this task in the meantime/).waitFor();
    await expect.poll(() => metaOf(page, task).textContent()).toBe("In Progress · Mar 16 – Mar 18");
    expect(await datesOf(task.id)).toEqual(["2031-03-16", "2031-03-18"]);
  });

  it("leaves viewers' bars where they are", async () => {
    const task = await addTask("Viewer's view", "2031-03-19", "2031-03-20");
    const page = await open("Gantt", viewer);
    await barOf(page, task).waitFor();
    const before = await barOf(page, task).getAttribute("style");
    await hold(page, task, 0.5, 3);
    expect(await page.locator(".timeline-drag-dates").count()).toBe(0);
    expect(await barOf(page, task).getAttribute("style")).toBe(before);
    await page.mouse.up();
    // A click still opens the task, read-only.
    await barOf(page, task).click();
    await page.getByRole("dialog", { name: "Task details" }).waitFor();
    expect(await datesOf(task.id)).toEqual(["2031-03-19", "2031-03-20"]);
  });
});

describe("the Calendar", () => {
  const cell = (page: Page, day: string) => page.locator(`td[data-day="${day}"]`);

  async function drag(page: Page, title: string, day: string, { release = true } = {}) {
    const from = (await page.locator(".calendar-task", { hasText: title }).boundingBox())!;
    const to = (await cell(page, day).boundingBox())!;
    await page.mouse.move(from.x + from.width / 2, from.y + from.height / 2);
    await page.mouse.down();
    await page.mouse.move(to.x + to.width / 2, to.y + to.height - 12, { steps: 10 });
    if (release) await page.mouse.up();
  }

  it("moves a task to the day it is dropped on, its start moving with the due date", async () => {
    const task = await addTask("Press release", "2031-03-04", "2031-03-06");
    const page = await open("Calendar");
    await cell(page, "2031-03-06").getByRole("button", { name: "Press release" }).waitFor();
    await drag(page, "Press release", "2031-03-18", { release: false });
    expect(await page.locator(".calendar-ghost").textContent()).toBe("Press releaseDue Mar 18");
    expect(await cell(page, "2031-03-18").getAttribute("class")).toContain("drop-target");
    await page.screenshot({ path: resolve(folder, "calendar-drag.png") });
    await page.mouse.up();
    await page.getByText("Saved", { exact: true }).waitFor();
    await cell(page, "2031-03-18").getByRole("button", { name: "Press release" }).waitFor();
    expect(await datesOf(task.id)).toEqual(["2031-03-16", "2031-03-18"]);
  });

  it("moves a task a week by keys, into the next month's days", async () => {
    const task = await addTask("Newsletter", null, "2031-03-27");
    const page = await open("Calendar");
    const button = cell(page, "2031-03-27").getByRole("button", { name: "Newsletter" });
    await button.focus();
    await page.keyboard.press("Alt+ArrowDown");
    await page.getByText("Saved", { exact: true }).waitFor();
    await cell(page, "2031-04-03").getByRole("button", { name: "Newsletter" }).waitFor();
    // The focus went along with the task.
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe("Newsletter");
    expect(await datesOf(task.id)).toEqual([null, "2031-04-03"]);
  });

  it("cancels a drag on Escape and leaves viewers' tasks on their day", async () => {
    await addTask("Stand-up notes", null, "2031-03-10");
    let page = await open("Calendar");
    await drag(page, "Stand-up notes", "2031-03-12", { release: false });
    await page.keyboard.press("Escape");
    await page.mouse.up();
    expect(await page.locator(".calendar-ghost").count()).toBe(0);
    expect(await cell(page, "2031-03-10").getByRole("button", { name: "Stand-up notes" }).count()).toBe(1);

    await app?.context.close();
    page = await open("Calendar", viewer);
    await drag(page, "Stand-up notes", "2031-03-12");
    expect(await page.locator(".calendar-ghost").count()).toBe(0);
    expect(await cell(page, "2031-03-10").getByRole("button", { name: "Stand-up notes" }).count()).toBe(1);
  });
});
