// Work done while the server cannot be reached, through the loopback proxy that
// breaks the link: kept in the window's outbox, shown at once, and sent once the
// server answers again, exactly once and in order.
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { callAction, registerAccount, signIn, type Account } from "./harness";
import { brokenLink } from "./harness/brokenLink";

/** Long enough for the next refresh (12 s) to find the server back, on a loaded machine. */
const RECOVERY_MS = 60_000;
const KEPT = "Saved on this computer. Orbilo will send it when the server can be reached.";

const link = brokenLink();
let owner: Account & { access: string; space: number; project: number };
let mate: { access: string; name: string };

beforeAll(async () => {
  const registered = await registerAccount("Outbox journeys", "Olive Owner");
  const state = await callAction("state", { space: null }, registered.access);
  const space = (state.space as { id: number }).id;
  // A project, so that another member sees the tasks in it.
  const made = await callAction("project", { space, name: "Shared work", code: "SHW", color: "#4385ea" }, registered.access);
  const project = (made.projects as { id: number; code: string }[]).find((p) => p.code === "SHW")!.id;
  owner = { ...registered, space, project };
  // A second account in the same workspace, changing tasks from another device.
  const other = await registerAccount("", "Milo Mate");
  const { code } = (await callAction("invite", { space: owner.space, role: "member" }, owner.access)) as { code: string };
  await callAction("join", { code }, other.access);
  mate = { access: other.access, name: "Milo Mate" };
}, 120_000);

const unique = (title: string) => `${title} ${Math.random().toString(36).slice(2, 8)}`;

interface ServerTask {
  id: number;
  version: number;
  title: string;
  status: string;
  [key: string]: unknown;
}

async function serverTasks(title: string): Promise<ServerTask[]> {
  const state = await callAction("state", { space: owner.space }, owner.access);
  return (state.tasks as ServerTask[]).filter((task) => task.title === title);
}

async function createElsewhere(title: string): Promise<ServerTask> {
  const answer = await callAction(
    "task",
    { space: owner.space, id: 0, version: 0, project: owner.project, title, description: "", priority: "Medium", status: "To Do", assignee: null, start_date: null, due: null, tag: "", creator: 0, checks: [] },
    owner.access,
  );
  return (answer.tasks as ServerTask[]).find((task) => task.id === answer.savedTaskId)!;
}

async function workspaceWindow(): Promise<Page> {
  const app = await link.open();
  const { page } = app;
  await signIn(page, owner);
  await page.getByRole("navigation", { name: "Workspace navigation" }).getByRole("button", { name: "All tasks", exact: true }).click();
  return page;
}

const header = (page: Page) => page.locator(".header");
const waitingButton = (page: Page) => header(page).getByRole("button", { name: /changes? waiting$/ });
const card = (page: Page, title: string) => page.locator(".task-card", { hasText: title });

async function createInEditor(page: Page, title: string) {
  await page.getByRole("button", { name: "Add task" }).first().click();
  const dialog = page.getByRole("dialog");
  await dialog.getByRole("textbox", { name: "Task title" }).fill(title);
  await dialog.getByRole("button", { name: "Create task" }).click();
  await dialog.waitFor({ state: "detached" });
  await page.getByText(KEPT, { exact: true }).waitFor();
}

async function moveCard(page: Page, title: string, status: string) {
  const shell = page.locator(".card-shell", { has: card(page, title) });
  await shell.getByRole("button", { name: "Move to…" }).click();
  await shell.getByRole("menuitem", { name: status }).click();
}

describe("work while the server cannot be reached", () => {
  it("is kept and shown at once, and reaches the server exactly once after recovery, in order", async () => {
    const first = unique("Written on the plane");
    const second = unique("Also on the plane");
    const page = await workspaceWindow();
    await page.getByRole("searchbox", { name: "Search tasks" }).waitFor();

    link.proxy.set({ kind: "refuse" });
    await createInEditor(page, first);
    await header(page).getByText("Offline", { exact: true }).waitFor();
    await createInEditor(page, second);
    await moveCard(page, first, "Done");
    await waitingButton(page).filter({ hasText: "3 changes waiting" }).waitFor();
    await card(page, first).getByText("Waiting", { exact: true }).waitFor();
    expect(await serverTasks(first)).toHaveLength(0);

    await waitingButton(page).click();
    const list = page.getByRole("dialog").getByRole("list", { name: "Waiting changes" });
    await list.waitFor();
    expect(await list.getByRole("listitem").allTextContents()).toEqual([`New task “${first}”`, `New task “${second}”`, `Move “${first}” to Done`]);
    await page.getByRole("dialog").getByRole("button", { name: "Close" }).click();

    link.proxy.set({ kind: "pass" });
    await waitingButton(page).waitFor({ state: "detached", timeout: RECOVERY_MS });
    await header(page).getByText("Offline", { exact: true }).waitFor({ state: "detached", timeout: RECOVERY_MS });
    const [made] = await serverTasks(first);
    const [later] = await serverTasks(second);
    expect([(await serverTasks(first)).length, (await serverTasks(second)).length]).toEqual([1, 1]);
    expect(made!.id).toBeLessThan(later!.id);
    expect(made!.status).toBe("Done");
    expect(await card(page, first).count()).toBe(1);
    expect(await card(page, first).getByText("Waiting", { exact: true }).count()).toBe(0);
  }, 3 * RECOVERY_MS);

  it("creates a task whose answer was cut exactly once, through the re-send under its id", async () => {
    const title = unique("Answer lost on the way");
    const page = await workspaceWindow();
    await page.getByRole("searchbox", { name: "Search tasks" }).waitFor();

    // The pre-flight's answer passes whole; the create's, with the snapshot, is cut inside its first record.
    link.proxy.set({ kind: "cut", afterBytes: 640 });
    const cutBefore = link.proxy.counters().cut;
    await page.getByRole("button", { name: "Add task" }).first().click();
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("textbox", { name: "Task title" }).fill(title);
    await dialog.getByRole("button", { name: "Create task" }).click();
    await link.proxy.until((counters) => counters.cut > cutBefore);
    await page.getByText(KEPT, { exact: true }).waitFor();
    // The server carried the change out; only its answer was lost.
    expect(await serverTasks(title)).toHaveLength(1);

    link.proxy.set({ kind: "pass" });
    await waitingButton(page).waitFor({ state: "detached", timeout: RECOVERY_MS });
    expect(await serverTasks(title)).toHaveLength(1);
    await expect.poll(() => card(page, title).count(), { timeout: RECOVERY_MS }).toBe(1);
  }, 3 * RECOVERY_MS);

  it("shows a conflict with another member's change instead of overwriting it", async () => {
    const title = unique("Both changed it");
    const task = await createElsewhere(title);
    const page = await workspaceWindow();
    await card(page, title).waitFor();

    link.proxy.set({ kind: "refuse" });
    await moveCard(page, title, "In Review");
    await page.getByText(KEPT, { exact: true }).waitFor();
    // Meanwhile another member moves it elsewhere.
    await callAction("task", { ...task, space: owner.space, status: "Blocked" }, mate.access);

    link.proxy.set({ kind: "pass" });
    const stopped = header(page).locator(".waiting-button.stopped");
    await stopped.waitFor({ timeout: RECOVERY_MS });
    expect((await serverTasks(title))[0]?.status).toBe("Blocked");
    await stopped.click();
    const dialog = page.getByRole("dialog");
    await dialog.getByText(`Changed by ${mate.name} while you were offline`).waitFor();
    await dialog.getByRole("button", { name: "Edit" }).click();
    const conflict = page.getByRole("dialog").getByRole("group", { name: /Status · Changed by Milo Mate while you were offline/ });
    await conflict.waitFor();
    expect(await conflict.getByRole("radio", { name: /Yours/ }).isChecked()).toBe(true);
    await conflict.getByRole("radio", { name: /Milo Mate/ }).check();
    await page.getByRole("dialog").getByRole("button", { name: "Save changes" }).click();
    await page.getByText("Saved", { exact: true }).waitFor();
    await waitingButton(page).waitFor({ state: "detached" });
    expect((await serverTasks(title))[0]?.status).toBe("Blocked");
  }, 3 * RECOVERY_MS);

  it("keeps a change the server refuses, with the server's message, Discard and Edit", async () => {
    const title = unique("Deleted meanwhile");
    const task = await createElsewhere(title);
    const page = await workspaceWindow();
    await card(page, title).waitFor();

    link.proxy.set({ kind: "refuse" });
    await card(page, title).dblclick();
    const editor = page.getByRole("dialog");
    await editor.getByRole("textbox", { name: "Comment" }).fill("Written before it went");
    await editor.getByRole("button", { name: "Send comment" }).click();
    await page.getByText(KEPT, { exact: true }).waitFor();
    await editor.getByText("Waiting to be sent").waitFor();
    await editor.getByRole("button", { name: "Close" }).click();
    // The task goes elsewhere: the comment has nowhere to land.
    await callAction("delete", { ...task, space: owner.space }, owner.access);
    const refusal = await callAction("comment", { space: owner.space, task: task.id, body: "x" }, owner.access).then(
      () => "",
      (failure: Error) => String(JSON.parse(failure.message.slice(failure.message.indexOf("{"))).message),
    );
    expect(refusal).not.toBe("");

    link.proxy.set({ kind: "pass" });
    const stopped = header(page).locator(".waiting-button.stopped");
    await stopped.waitFor({ timeout: RECOVERY_MS });
    await stopped.click();
    const entry = page.getByRole("dialog").getByRole("listitem");
    await entry.getByText(refusal, { exact: true }).waitFor();
    await entry.getByRole("button", { name: "Edit" }).waitFor();
    await entry.getByRole("button", { name: "Discard" }).click();
    await waitingButton(page).waitFor({ state: "detached" });
  }, 3 * RECOVERY_MS);
});
