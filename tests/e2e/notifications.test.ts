// Desktop notifications against the server: a teammate assigns a task to the person and
// comments on it from another device while the person's window is in the background. The
// platform's notifications and the window's focus are stood in for in the page: headless
// Chromium has neither a desktop to show them on nor a window to lose the focus.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callAction, launchBrowser, openApp, registerAccount, signIn, type Account, type App } from "./harness";

interface Shown {
  title: string;
  body: string;
}

/** Records each notification the page makes, and answers the focus question as the test says. */
const DESKTOP_STAND_IN = `
  window.__shown = [];
  window.__focused = false;
  document.hasFocus = () => window.__focused;
  class StandIn {
    static permission = "granted";
    static requestPermission() { return Promise.resolve("granted"); }
    constructor(title, options = {}) {
      this.title = title;
      this.body = options.body ?? "";
      this.onclick = null;
      window.__shown.push(this);
    }
    close() {}
  }
  window.Notification = StandIn;
`;

/** A change reaches the window through the live channel, or the next refetch 12 s on. */
const LATER = { timeout: 15_000 };

let browser: Browser;
let person: Account & { access: string };
let mate: Account & { access: string };
let space: number;
let project: number;
let personId: number;
const apps: App[] = [];

beforeAll(async () => {
  browser = await launchBrowser();
  person = await registerAccount("Notified", "Nora Notified");
  mate = await registerAccount("", "Milo Mate");
  const state = (await callAction("state", { space: null }, person.access)) as { space: { id: number }; me: { id: number } };
  space = state.space.id;
  personId = state.me.id;
  const { code } = (await callAction("invite", { space, role: "member" }, person.access)) as { code: string };
  await callAction("join", { code }, mate.access);
  project = ((await callAction("project", { space, name: "Launch", code: "LCH", color: "#6958da" }, person.access)) as { projects: { id: number }[] }).projects[0]!.id;
});

afterAll(async () => {
  for (const app of apps) await app.context.close();
  await browser?.close();
});

/** The person's window, signed in and subscribed to the live channel, so changes arrive at once. */
async function personWindow(): Promise<Page> {
  const app = await openApp(browser);
  apps.push(app);
  await app.context.addInitScript(DESKTOP_STAND_IN);
  await app.page.reload();
  const subscribed = new Promise<void>((done) => {
    app.page.on("websocket", (socket) =>
      socket.on("framereceived", ({ payload }) => {
        if (String(payload).includes("subscription_succeeded")) done();
      }),
    );
  });
  await signIn(app.page, person);
  await app.page.getByRole("searchbox", { name: "Search tasks" }).waitFor();
  await subscribed;
  return app.page;
}

const shown = (page: Page) => page.evaluate(() => (window as unknown as { __shown: Shown[] }).__shown.map(({ title, body }) => ({ title, body })));
const inboxCount = (page: Page) =>
  page.getByRole("button", { name: /^Inbox/ }).evaluate((button) => Number(button.querySelector(".count-badge")?.textContent ?? 0));
const focus = (page: Page, focused: boolean) => page.evaluate((value) => ((window as unknown as { __focused: boolean }).__focused = value), focused);

async function mateAssigns(title: string, assignee: number | null = personId): Promise<number> {
  const task = { space, id: 0, version: 0, project, title, description: "", priority: "Medium", status: "To Do", assignee, start_date: null, due: null, tag: "", creator: 0, checks: [] };
  return ((await callAction("task", task, mate.access)) as { savedTaskId: number }).savedTaskId;
}

describe("desktop notifications", () => {
  it("tell of a task assigned by a teammate and of their comment on it, and a click opens its preview", async () => {
    const page = await personWindow();
    const task = await mateAssigns("Draft the release notes");
    await expect.poll(() => shown(page), LATER).toEqual([{ title: "Draft the release notes", body: "Assigned to you by Milo Mate" }]);

    await callAction("comment", { space, task, body: "Can you take this?\nNo rush." }, mate.access);
    await expect.poll(() => shown(page).then((list) => list.length), LATER).toBe(2);
    expect((await shown(page))[1]).toEqual({ title: "Draft the release notes", body: "Milo Mate: Can you take this?" });

    await page.evaluate(() => (window as unknown as { __shown: { onclick(): void }[] }).__shown[1]!.onclick());
    const preview = page.getByRole("dialog", { name: "Task details" });
    await preview.getByRole("heading", { name: "Draft the release notes" }).waitFor();
  });

  it("say nothing of the person's own doing, of others' tasks, while focused, or with the switch off", async () => {
    const page = await personWindow();
    const own = await mateAssigns("Tidy the backlog");
    await expect.poll(() => shown(page).then((list) => list.length), LATER).toBe(1);
    // Every change leaves an entry in the feed: the inbox count tells when its snapshot is in.
    let entries = await inboxCount(page);
    const arrived = async () => {
      entries += 1;
      await expect.poll(() => inboxCount(page), LATER).toBe(entries);
    };

    await callAction("comment", { space, task: own, body: "Noted" }, person.access);
    await arrived();
    await mateAssigns("Not hers", null);
    await arrived();
    // While the window has the focus, the window itself shows the change.
    await focus(page, true);
    await callAction("comment", { space, task: own, body: "Seen in the window" }, mate.access);
    await arrived();
    await focus(page, false);

    await page.getByRole("button", { name: "My account" }).click();
    await page.getByRole("switch", { name: "Desktop notifications" }).click();
    await page.getByRole("dialog").getByRole("button", { name: "Close" }).click();
    await callAction("comment", { space, task: own, body: "With the switch off" }, mate.access);
    await arrived();
    expect(await shown(page)).toEqual([{ title: "Tidy the backlog", body: "Assigned to you by Milo Mate" }]);
  });
});
