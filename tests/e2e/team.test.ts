import { mkdirSync, readdirSync, readFileSync } from "node:fs";
import { resolve } from "node:path";
import type { Browser, Locator, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { callAction, launchBrowser, registerAccount, seriousViolations, signedInWindow, uniqueEmail, type Account, type App } from "./harness";

interface Snapshot {
  space: { id: number; role: string };
  me: { id: number };
  spaces: { id: number }[];
  projects: { id: number; name: string }[];
}

interface Owner extends Account {
  access: string;
  space: number;
  web: number;
}

let browser: Browser;
const apps: App[] = [];
const shots = resolve(import.meta.dirname, "../../test-results");

beforeAll(async () => {
  browser = await launchBrowser();
  mkdirSync(shots, { recursive: true });
});

afterAll(async () => {
  for (const app of apps) await app.context.close();
  await browser?.close();
});

const state = (access: string, space: number | null = null) => callAction("state", { space }, access) as Promise<unknown> as Promise<Snapshot>;

/** A new owner whose workspace has two projects; "Website" is not the one the screen opens on. */
async function newOwner(): Promise<Owner> {
  const account = await registerAccount("Team journey", "Olivia Owner");
  const space = (await state(account.access)).space.id;
  await callAction("project", { space, name: "Website", code: "WEB", color: "#6958da" }, account.access);
  const answer = (await callAction("project", { space, name: "Mobile app", code: "APP", color: "#28ad82" }, account.access)) as unknown as Snapshot;
  return { ...account, space, web: answer.projects.find((p) => p.name === "Website")!.id };
}

async function window(account: Account, width = 1360): Promise<Page> {
  const app = await signedInWindow(browser, account, width);
  apps.push(app);
  return app.page;
}

const team = (page: Page) => page.getByRole("dialog", { name: "Team" });
const memberRow = (page: Page, name: string): Locator => team(page).getByRole("listitem").filter({ hasText: name });

/** The outbox mails addressed to one of the given addresses. */
function mailsTo(addresses: string[]): string[] {
  const folder = inject("outbox");
  const mails = readdirSync(folder).filter((name) => name.endsWith(".eml")).map((name) => readFileSync(resolve(folder, name), "utf8"));
  return mails.filter((mail) => addresses.some((address) => mail.includes(`\r\nTo: ${address}\r\n`)));
}

/** Pictures of the open dialog at both window widths, each checked by axe; the window ends wide again. */
async function look(page: Page, name: string): Promise<void> {
  for (const width of [1360, 560]) {
    await page.setViewportSize({ width, height: 880 });
    expect(await seriousViolations(page), `${name} at ${width} px`).toEqual([]);
    await page.screenshot({ path: resolve(shots, `${name}-${width}.png`) });
  }
  await page.setViewportSize({ width: 1360, height: 880 });
}

describe("the team of a workspace", () => {
  it("invites two addresses to a project; one registers and sees only that project as a guest", async () => {
    const owner = await newOwner();
    const page = await window(owner);
    await page.getByRole("list", { name: "Projects" }).getByRole("button", { name: "Website" }).click();
    await page.getByRole("button", { name: "Invite member" }).click();
    expect(await team(page).getByRole("combobox", { name: "Project", exact: true }).inputValue()).toBe(String(owner.web));

    const first = uniqueEmail("guest");
    const second = uniqueEmail("guest");
    const input = team(page).getByRole("textbox", { name: "Email addresses" });
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(page.url()).origin });
    await page.evaluate((text) => navigator.clipboard.writeText(text), `${first.toUpperCase()}, `);
    await input.press("Control+V");
    expect(await input.inputValue()).toBe("");
    await input.pressSequentially(second);
    await input.press("Enter");
    expect(await team(page).locator(".address-chip").allTextContents()).toEqual([first, second]);
    await team(page).getByRole("button", { name: "Send invitations" }).click();
    await expect.poll(() => team(page).getByRole("status").textContent()).toBe("Invitations sent: 2. ");
    expect(await team(page).locator(".address-chip").count()).toBe(0);
    await input.focus();
    await look(page, "team-sent");

    const mails = mailsTo([first, second]);
    expect(mails).toHaveLength(2);
    for (const mail of mails) {
      expect(mail).toMatch(/^From: .+\r\nTo: .+\r\nSubject: Olivia Owner invited you to Website on Orbilo\r\nDate: .+\r\nMessage-ID: <.+>\r\n/);
      expect(mail).toContain("\r\nContent-Type: text/plain; charset=utf-8\r\n");
      expect(mail).toMatch(/^ {4}[A-Z2-7]{4}(-[A-Z2-7]{4}){3}\r$/m);
    }

    // A highlighted address blocks sending; these pictures show both lines.
    await input.fill("not-an-address ");
    await team(page).getByRole("button", { name: "Send invitations" }).click();
    await team(page).getByRole("alert").waitFor();
    await look(page, "team-refused");

    const invited = await callAction("login", { name: "Gus Guest", workspace: "", email: first, password: "journey-password", register: true, device: "e2e" });
    const seen = await state(invited.access as string, owner.space);
    expect(seen.space.role).toBe("guest");
    expect(seen.projects.map((p) => p.name)).toEqual(["Website"]);
    await expect.poll(() => memberRow(page, "Gus Guest").locator(".member-role").textContent(), { timeout: 20_000 }).toBe("guest");
  });

  it("creates a code that another account redeems, then removes that member", async () => {
    const owner = await newOwner();
    const page = await window(owner);
    await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin: new URL(page.url()).origin });
    await page.getByRole("button", { name: "View team" }).click();
    expect(await memberRow(page, "Olivia Owner").getByRole("button", { name: "Remove" }).count()).toBe(0);

    await team(page).getByLabel("Workspace invitation code (all projects)").selectOption("member");
    await team(page).getByRole("button", { name: "Create invitation code" }).click();
    const field = team(page).getByRole("textbox", { name: "Invitation code" });
    await field.waitFor();
    const code = await field.inputValue();
    expect(code).toMatch(/^[A-Z2-7]{4}(-[A-Z2-7]{4}){3}$/);
    await field.focus();
    expect(await field.evaluate((el: HTMLInputElement) => [el.selectionStart, el.selectionEnd])).toEqual([0, code.length]);
    await team(page).getByRole("button", { name: "Copy code" }).click();
    await page.getByRole("status").getByText("Copied").waitFor();
    expect(await page.evaluate(() => navigator.clipboard.readText())).toBe(code);
    await look(page, "team-code");

    // Closing and reopening keeps the code while the screen lives.
    await page.getByRole("button", { name: "Close" }).click();
    await page.getByRole("button", { name: "Team", exact: true }).click();
    expect(await team(page).getByRole("textbox", { name: "Invitation code" }).inputValue()).toBe(code);

    const joiner = await registerAccount("Joiner's own", "Jo Joiner");
    await callAction("join", { code }, joiner.access);
    await memberRow(page, "Jo Joiner").waitFor({ timeout: 20_000 });
    await look(page, "team-members");
    // Joining makes the owner's workspace the joiner's default, so their window opens on it.
    const theirs = await window(joiner);
    await theirs.getByRole("navigation", { name: "Workspace navigation" }).getByRole("button", { name: "Team journey" }).waitFor();

    await memberRow(page, "Jo Joiner").getByRole("button", { name: "Remove" }).click();
    const confirm = page.getByRole("dialog", { name: "Remove member" });
    expect(await confirm.textContent()).toContain("Remove Jo Joiner from this workspace? Their assignments will be removed.");
    await look(page, "team-remove");
    await confirm.getByRole("button", { name: "Remove member" }).click();
    await page.getByRole("status").getByText("Saved").waitFor();
    await page.getByRole("button", { name: "View team" }).click();
    expect(await memberRow(page, "Jo Joiner").count()).toBe(0);

    // Their open window loses the workspace at its next fetch and shows their own; their list no longer has it.
    await theirs.getByRole("navigation", { name: "Workspace navigation" }).getByRole("button", { name: "Joiner's own" }).waitFor({ timeout: 30_000 });
    expect((await state(joiner.access)).spaces.map((s) => s.id)).not.toContain(owner.space);
  });
});
