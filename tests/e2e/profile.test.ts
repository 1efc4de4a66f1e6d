// The profile section against the real server: a photo reaches every chip of
// its owner, here and in another member's window; a shuffled avatar too.
// Pictures of the section at both widths go to test-results/profile/.
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { callAction, launchBrowser, openApp, registerAccount, seriousViolations, signIn, type Account, type App } from "./harness";

const folder = resolve(import.meta.dirname, "../../test-results/profile");
let browser: Browser;
const apps: App[] = [];
let work: string;

beforeAll(async () => {
  mkdirSync(folder, { recursive: true });
  work = mkdtempSync(join(tmpdir(), "orbilo-profile-"));
  browser = await launchBrowser();
});

afterAll(async () => {
  for (const app of apps) await app.context.close();
  await browser?.close();
  rmSync(work, { recursive: true, force: true });
});

const dialog = (page: Page) => page.getByRole("dialog");
const sidebar = (page: Page) => page.getByRole("navigation", { name: "Workspace navigation" });

/** A real photo made by ImageMagick, as a user would pick it from disk. */
function photoFile(): string {
  const file = join(work, "holiday.jpg");
  // Near the server's real 2 MiB limit.
  execFileSync("convert", ["-seed", "1", "-size", "1400x1400", "plasma:fractal", "-quality", "97", file]);
  const size = readFileSync(file).length;
  expect(size).toBeGreaterThan(1.5 * 1048576);
  expect(size).toBeLessThan(2 * 1048576);
  return file;
}

/** The pictures of every chip of the person in the window (sidebar, heading, cards, activity). */
function chipPictures(page: Page, name: string): Promise<string[]> {
  return page.evaluate(
    (title) => [...document.querySelectorAll(`.avatar[title="${title}"]`)].map((chip) => chip.querySelector("img")?.getAttribute("src") ?? ""),
    name,
  );
}

async function expectChips(page: Page, name: string, check: (src: string) => boolean, least: number) {
  let pictures: string[] = [];
  await expect
    .poll(async () => {
      pictures = await chipPictures(page, name);
      return pictures.length >= least && pictures.every(check);
    }, { timeout: 5_000 })
    .toBe(true)
    .catch((failure: unknown) => {
      throw new Error(`${name}'s chips: ${pictures.map((src) => src.slice(0, 40)).join(" | ")}`, { cause: failure });
    });
}

/** Signs in, opens the workspace and waits until its live channel is subscribed. */
async function windowOf(account: Account, workspace: string): Promise<Page> {
  const app = await openApp(browser);
  apps.push(app);
  const page = app.page;
  const subscribed = new Promise<void>((done) => {
    page.on("websocket", (socket) =>
      socket.on("framereceived", ({ payload }) => {
        if (String(payload).includes("subscription_succeeded")) done();
      }),
    );
  });
  await signIn(page, account);
  await sidebar(page).locator(".workspace-button").click();
  await dialog(page).getByRole("button", { name: new RegExp(`^${workspace}`) }).click();
  await dialog(page).waitFor({ state: "detached" });
  await sidebar(page).locator(".workspace-button", { hasText: workspace }).waitFor();
  await subscribed;
  return page;
}

async function openSettings(page: Page, name: string) {
  if ((page.viewportSize()?.width ?? 1360) < 1120) await page.getByRole("button", { name: "Menu" }).click();
  await page.getByRole("button", { name: `Profile: ${name}` }).click();
  await dialog(page).getByRole("region", { name }).waitFor();
}

async function look(page: Page, name: string) {
  for (const width of [1360, 560]) {
    await page.setViewportSize({ width, height: 880 });
    await page.screenshot({ path: resolve(folder, `${name}-${width}.png`) });
    const bounds = (await dialog(page).boundingBox())!;
    expect(bounds.x + bounds.width).toBeLessThanOrEqual(width);
  }
  await page.setViewportSize({ width: 1360, height: 880 });
  expect(await seriousViolations(page)).toEqual([]);
}

describe("the profile section", () => {
  it("puts a photo, its reset and a saved avatar in every chip, here and in a teammate's window", async () => {
    const owner = await registerAccount("Portraits", "Pia Portrait");
    const mate = await registerAccount("Elsewhere", "Milo Mate");
    const state = (await callAction("state", { space: null }, owner.access)) as { space: { id: number }; me: { id: number } };
    const space = state.space.id;
    const { code } = (await callAction("invite", { space, role: "member" }, owner.access)) as { code: string };
    await callAction("join", { code }, mate.access);
    const project = ((await callAction("project", { space, name: "Studio", code: "STU", color: "#6958da" }, owner.access)) as { projects: { id: number }[] }).projects[0]!.id;
    const saved = (await callAction("task", {
      space, id: 0, version: 0, project, title: "Frame the portraits", description: "", priority: "Medium",
      status: "To Do", assignee: state.me.id, start_date: null, due: null, tag: "", creator: 0, checks: [],
    }, owner.access)) as { savedTaskId: number };
    await callAction("comment", { space, task: saved.savedTaskId, body: "On it" }, owner.access);

    const mine = await windowOf(owner, "Portraits");
    const theirs = await windowOf(mate, "Portraits");
    await expectChips(theirs, "Pia Portrait", (src) => src.startsWith("data:image/svg+xml"), 2);

    await openSettings(mine, "Pia Portrait");
    await look(mine, "settings-generated");
    await dialog(mine).getByLabel("Choose profile photo").setInputFiles(photoFile());
    await mine.getByText("Photo updated").waitFor();
    await dialog(mine).getByRole("button", { name: "Change photo" }).waitFor();
    expect(await dialog(mine).getByRole("button", { name: "Shuffle avatar" }).count()).toBe(0);
    const isPhoto = (src: string) => src.startsWith("data:image/jpeg;base64,");
    await expectChips(mine, "Pia Portrait", isPhoto, 3);
    await expectChips(theirs, "Pia Portrait", isPhoto, 2);
    await look(mine, "settings-photo");

    await dialog(mine).getByRole("button", { name: "Reset photo" }).click();
    await mine.getByText("Photo reset").waitFor();
    const isGenerated = (src: string) => src.startsWith("data:image/svg+xml");
    await expectChips(mine, "Pia Portrait", isGenerated, 3);
    await expectChips(theirs, "Pia Portrait", isGenerated, 2);

    const before = await chipPictures(theirs, "Pia Portrait");
    await dialog(mine).getByRole("button", { name: "Shuffle avatar" }).click();
    await dialog(mine).getByRole("button", { name: "Save avatar" }).waitFor();
    expect(await dialog(mine).getByRole("button", { name: "Add photo" }).count()).toBe(0);
    const pending = await dialog(mine).locator(".avatar img").getAttribute("src");
    expect(pending).not.toBe(before[0]);
    await look(mine, "settings-shuffled");
    await dialog(mine).getByRole("button", { name: "Save avatar" }).click();
    await mine.getByText("Avatar saved").waitFor();
    await expectChips(mine, "Pia Portrait", (src) => src === pending, 3);
    await expectChips(theirs, "Pia Portrait", (src) => src === pending, 2);

    // The preview's activity shows the comment's author with the same picture.
    await theirs.getByText("Frame the portraits").first().click();
    await theirs.getByText("On it").waitFor();
    await expectChips(theirs, "Pia Portrait", (src) => src === pending, 3);
  });
});
