// What people tripped over, in Chromium against the server: nothing moves from under the
// pointer when a dialog's alert or a filter's mark appears, and the search field names
// the shortcut as the platform holds it.
import type { Locator, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { callAction, registerAccount, signIn, windowPerJourney, type Account } from "./harness";

const windows = windowPerJourney();

async function workspaceOf(account: Account): Promise<Page> {
  const { page } = await windows.open();
  await signIn(page, account);
  await page.getByRole("searchbox", { name: "Search tasks" }).waitFor();
  return page;
}

/** Where each control stands, rounded to whole pixels. */
async function boxes(locator: Locator): Promise<number[][]> {
  const all = await locator.all();
  return Promise.all(all.map(async (item) => Object.values((await item.boundingBox())!).map(Math.round)));
}

describe("a steady layout", () => {
  it("keeps the Workspaces rows where they are when the dialog's alert appears", async () => {
    const account = await registerAccount("First Floor");
    await callAction("space", { space: null, name: "Second Floor" }, account.access);
    const page = await workspaceOf(account);
    await page.getByRole("navigation", { name: "Workspace navigation" }).locator(".workspace-button").click();
    const dialog = page.getByRole("dialog");
    await dialog.getByRole("heading", { name: "Workspaces" }).waitFor();
    const rows = dialog.locator(".space-entry button");
    await rows.first().waitFor();
    const before = await boxes(rows);
    expect(before.length).toBe(4);

    await dialog.getByLabel("Invitation code").fill("NOT-A-CODE");
    await dialog.getByRole("button", { name: "Join" }).click();
    await dialog.getByRole("alert").waitFor();
    expect(await boxes(rows)).toEqual(before);
  });

  it("keeps the toolbar's buttons where they are when a filter is set", async () => {
    const page = await workspaceOf(await registerAccount("Toolbar test"));
    const tools = page.locator(".tools > .tool, .tools > .tool-anchor > .tool");
    const before = await boxes(tools);
    await page.getByRole("button", { name: "Filter", exact: true }).click();
    await page.getByLabel("Priority").selectOption("High");
    await page.locator(".filter-dot").waitFor();
    expect(await boxes(tools)).toEqual(before);
  });

  it("names the search shortcut Ctrl K here, and Ctrl+K goes to the field", async () => {
    const page = await workspaceOf(await registerAccount("Shortcuts"));
    expect(await page.locator(".search-hint").textContent()).toBe("Ctrl K");
    await page.keyboard.press("Control+k");
    expect(await page.evaluate(() => document.activeElement?.getAttribute("aria-label"))).toBe("Search tasks");
  });
});
