// Rescheduling while the server cannot be reached, through the loopback proxy that breaks
// the link: the moved task is kept in the window's outbox and shows on its new day at once,
// and the move reaches the server once it answers again.
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { callAction, registerAccount, signIn, type Account } from "./harness";
import { brokenLink } from "./harness/brokenLink";

/** Long enough for the next refresh (12 s) to find the server back, on a loaded machine. */
const RECOVERY_MS = 60_000;
const KEPT = "Saved on this computer. Orbilo will send it when the server can be reached.";
const NOW = new Date("2031-03-05T10:00:00+01:00");

const link = brokenLink();
let owner: Account & { access: string };
let space: number;
let project: number;

beforeAll(async () => {
  owner = await registerAccount("Offline plans", "Otto Offline");
  space = ((await callAction("state", { space: null }, owner.access)) as { space: { id: number } }).space.id;
  project = ((await callAction("project", { space, name: "Plans", code: "PLN", color: "#4385ea" }, owner.access)) as { projects: { id: number }[] }).projects[0]!.id;
}, 120_000);

async function storedDue(id: number): Promise<string | null> {
  const state = (await callAction("state", { space }, owner.access)) as { tasks: { id: number; due: string | null }[] };
  return state.tasks.find((task) => task.id === id)!.due;
}

const cell = (page: Page, day: string) => page.locator(`td[data-day="${day}"]`);

describe("rescheduling while the server cannot be reached", () => {
  it("keeps the move, shows the task on its new day, and sends it once the server answers", async () => {
    const task = { space, id: 0, version: 0, project, title: "Dry run", description: "", priority: "Medium", status: "To Do", assignee: null, start_date: null, due: "2031-03-10", tag: "", creator: 0, checks: [] };
    const id = ((await callAction("task", task, owner.access)) as { savedTaskId: number }).savedTaskId;
    const app = await link.open({ timezoneId: "Europe/Berlin", fixedTime: NOW });
    const { page } = app;
    await signIn(page, owner);
    await page.getByRole("button", { name: "Calendar", exact: true }).click();
    const button = cell(page, "2031-03-10").getByRole("button", { name: "Dry run" });
    await button.waitFor();

    link.proxy.set({ kind: "refuse" });
    await button.focus();
    await page.keyboard.press("Alt+ArrowRight");
    await page.getByText(KEPT, { exact: true }).waitFor();
    await cell(page, "2031-03-11").getByRole("button", { name: "Dry run" }).waitFor();
    await page.locator(".header").getByRole("button", { name: "1 change waiting" }).waitFor();
    expect(await storedDue(id)).toBe("2031-03-10");

    link.proxy.set({ kind: "pass" });
    await page.locator(".header").getByRole("button", { name: /changes? waiting$/ }).waitFor({ state: "detached", timeout: RECOVERY_MS });
    expect(await storedDue(id)).toBe("2031-03-11");
    expect(await cell(page, "2031-03-11").getByRole("button", { name: "Dry run" }).count()).toBe(1);
  }, 3 * RECOVERY_MS);
});
