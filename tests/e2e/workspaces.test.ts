import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { callAction, registerAccount, signIn, windowPerJourney, type Account } from "./harness";

const windows = windowPerJourney();

/** A fresh window signed in as the account, on its workspace screen. */
async function workspaceOf(account: Account): Promise<Page> {
  const { page } = await windows.open();
  await signIn(page, account);
  await page.getByRole("searchbox", { name: "Search tasks" }).waitFor();
  return page;
}

const sidebar = (page: Page) => page.getByRole("navigation", { name: "Workspace navigation" });
const dialog = (page: Page) => page.getByRole("dialog");
const openSpaceId = (page: Page) => page.evaluate(() => localStorage.getItem("cq-space"));

async function openWorkspaces(page: Page) {
  await sidebar(page).locator(".workspace-button").click();
  await dialog(page).getByRole("heading", { name: "Workspaces" }).waitFor();
}

/** Waits until the sidebar names this workspace: the screen was built for it. */
async function shownWorkspace(page: Page, name: string) {
  await sidebar(page).locator(".workspace-button", { hasText: name }).waitFor();
}

async function spaceIdOf(access: string, name: string): Promise<number> {
  const snapshot = (await callAction("state", { space: null }, access)) as { spaces: { id: number; name: string }[] };
  return snapshot.spaces.find((space) => space.name === name)!.id;
}

describe("many workspaces", () => {
  it("creates a second workspace, switches to it and back, and deletes it", async () => {
    const account = await registerAccount("Home Base");
    const page = await workspaceOf(account);
    const home = await spaceIdOf(account.access, "Home Base");

    await openWorkspaces(page);
    await dialog(page).getByLabel("New workspace").fill("Night Shift");
    await dialog(page).getByRole("button", { name: "Create workspace" }).click();
    await shownWorkspace(page, "Night Shift");
    const night = await spaceIdOf(account.access, "Night Shift");
    expect(await openSpaceId(page)).toBe(String(night));

    // A screen-local setting does not survive the switch: the screen is built anew.
    await page.getByRole("searchbox", { name: "Search tasks" }).fill("nothing here");
    await openWorkspaces(page);
    await dialog(page).getByRole("button", { name: /^Home Base/ }).click();
    await shownWorkspace(page, "Home Base");
    expect(await openSpaceId(page)).toBe(String(home));
    expect(await page.getByRole("searchbox", { name: "Search tasks" }).inputValue()).toBe("");
    expect(await page.getByRole("dialog").count()).toBe(0);

    // Choosing the open one again fetches it and says so.
    await openWorkspaces(page);
    await dialog(page).getByRole("button", { name: /^Home Base/ }).click();
    await page.getByText("Saved").waitFor();

    await openWorkspaces(page);
    await dialog(page).getByRole("button", { name: "Delete workspace Night Shift" }).click();
    await dialog(page).getByLabel("Type Night Shift to confirm").fill("Night Shift");
    await dialog(page).getByRole("button", { name: "Delete permanently" }).click();
    await page.getByText("Workspace deleted").waitFor();
    await openWorkspaces(page);
    expect(await dialog(page).getByRole("list", { name: "Your workspaces" }).getByRole("listitem").count()).toBe(1);
    await dialog(page).getByText("Keep at least one workspace. Create or join another first.").waitFor();
    expect(await dialog(page).getByRole("button", { name: "Delete workspace Home Base" }).isDisabled()).toBe(true);
  });

  it("joins a workspace with a code made by another account, then leaves it", async () => {
    const owner = await registerAccount("Guild Hall", "Gwen Owner");
    const { code } = (await callAction("invite", { space: await spaceIdOf(owner.access, "Guild Hall"), role: "member" }, owner.access)) as { code: string };
    const joiner = await registerAccount("Own Desk", "Jo Joiner");
    const page = await workspaceOf(joiner);

    await openWorkspaces(page);
    await dialog(page).getByLabel("Invitation code").fill(code.toLowerCase());
    await dialog(page).getByRole("button", { name: "Join" }).click();
    await shownWorkspace(page, "Guild Hall");
    expect(await sidebar(page).getByText("Member", { exact: true }).count()).toBe(1);

    await openWorkspaces(page);
    expect(await dialog(page).getByRole("button", { name: /^Guild Hall/ }).textContent()).toContain("Shared");
    await dialog(page).getByRole("button", { name: /^Own Desk/ }).click();
    await shownWorkspace(page, "Own Desk");

    await openWorkspaces(page);
    await dialog(page).getByRole("button", { name: "Leave workspace Guild Hall" }).click();
    await dialog(page).getByRole("button", { name: "Leave workspace" }).click();
    await page.getByText("You left the workspace").waitFor();
    const gone = await callAction("state", { space: null }, joiner.access);
    expect((gone as { spaces: { name: string }[] }).spaces.map((space) => space.name)).toEqual(["Own Desk"]);
  });
});

describe("projects", () => {
  it("creates a project whose code keys its tasks, then deletes it with the exact code", async () => {
    const account = await registerAccount("Makers");
    const page = await workspaceOf(account);

    await sidebar(page).getByRole("button", { name: "New project" }).first().click();
    await dialog(page).getByLabel("Project name").fill("3D print lab");
    expect(await dialog(page).getByLabel("Project code").inputValue()).toBe("DPRI");
    await dialog(page).getByRole("button", { name: "#289e77" }).click();
    await dialog(page).getByRole("button", { name: "Create project" }).click();
    await page.getByRole("heading", { level: 1, name: "3D print lab" }).waitFor();

    await page.getByRole("button", { name: "Add task" }).first().click();
    await dialog(page).getByRole("textbox", { name: "Task title" }).fill("Calibrate the printer");
    await dialog(page).getByRole("button", { name: "Create task" }).click();
    await page.getByRole("region", { name: /view$/ }).getByText(/^DPRI-\d+$/).waitFor();

    await page.getByRole("button", { name: "Delete project" }).click();
    const confirm = dialog(page).getByLabel("Type DPRI to confirm");
    await dialog(page).getByText("Permanently delete 3D print lab and its 1 task,", { exact: false }).waitFor();
    await confirm.fill("dpri");
    await dialog(page).getByRole("button", { name: "Delete permanently" }).click();
    expect(await confirm.evaluate((input: HTMLInputElement) => input.validity.valid)).toBe(false);
    await confirm.fill("DPRI");
    await dialog(page).getByRole("button", { name: "Delete permanently" }).click();
    await page.getByText("Project deleted").waitFor();
    await page.getByRole("heading", { level: 1, name: "My tasks" }).waitFor();
  });

  it("refuses a taken code with the service's message", async () => {
    const account = await registerAccount("Codes");
    await callAction("project", { space: await spaceIdOf(account.access, "Codes"), color: "#6958da", code: "WEB", name: "Web" }, account.access);
    const page = await workspaceOf(account);
    await sidebar(page).getByRole("button", { name: "New project" }).first().click();
    await dialog(page).getByLabel("Project name").fill("Website two");
    await dialog(page).getByLabel("Project code").fill("WEB");
    await dialog(page).getByRole("button", { name: "Create project" }).click();
    await dialog(page).getByRole("alert").filter({ hasText: "already uses the code WEB" }).waitFor();
  });
});
