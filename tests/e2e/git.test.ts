// Posting tasks as issues against the stand-in GitHub the server talks to:
// link a repository in the picker, post, update, fail once and retry; then a
// look at each Git dialog at a wide and a narrow window, checked with axe.
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, describe, expect, it } from "vitest";
import { callAction, connectProvider, registerAccount, seriousViolations, signIn, standIn, windowPerJourney } from "./harness";

interface Issue {
  number: number;
  title: string;
  state: string;
  labels: { name: string }[];
}

const folder = resolve(import.meta.dirname, "../../test-results/git");
const windows = windowPerJourney();

beforeAll(() => {
  mkdirSync(folder, { recursive: true });
});

const sidebar = (page: Page) => page.getByRole("navigation", { name: "Workspace navigation" });
const dialog = (page: Page) => page.getByRole("dialog");
const card = (page: Page, title: string) => page.locator(".task-card", { hasText: title });
let codes = 0;

// Below 1120 px the sidebar is an overlay, reached through Menu.
async function fromSidebar(page: Page, width: number, name: string) {
  if (width < 1120) await page.getByRole("button", { name: "Menu" }).click();
  await sidebar(page).getByRole("button", { name }).click();
}

/** An owner with GitHub connected and a project, signed in on that project's page. */
async function ownerWithProject(width = 1360): Promise<{ page: Page; repo: string }> {
  const account = await registerAccount("", "Gia Owner");
  const state = await callAction("state", { space: null }, account.access);
  const space = (state.space as { id: number }).id;
  await connectProvider("github", space, account.access);
  const code = `GIT${++codes}`;
  await callAction("project", { space, name: `Booking ${code}`, code, color: "#6958da" }, account.access);
  const app = await windows.open();
  await app.page.setViewportSize({ width, height: 880 });
  await signIn(app.page, account);
  await fromSidebar(app.page, width, `Booking ${code}`);
  return { page: app.page, repo: "octo/booking-api" };
}

async function linkRepository(page: Page, repo: string) {
  await page.getByRole("button", { name: "Link GitHub" }).click();
  await dialog(page).getByRole("button", { name: new RegExp(repo) }).click();
  await dialog(page).getByRole("button", { name: "Link repository" }).click();
  await page.getByText("Saved", { exact: true }).waitFor();
  // The "!" goes once the server has linked the repository.
  await page.getByRole("button", { name: "Repository" }).locator(".sync-mark").waitFor({ state: "detached" });
}

async function addTask(page: Page, title: string, postIssue: boolean) {
  await page.getByRole("button", { name: "Add task" }).first().click();
  await dialog(page).getByRole("textbox", { name: "Task title" }).fill(title);
  if (postIssue) await dialog(page).getByRole("checkbox", { name: "Create issue with this title and description" }).check();
  await dialog(page).getByRole("button", { name: "Create task" }).click();
  await page.getByText("Saved", { exact: true }).waitFor();
}

const issues = async (repo: string) => (await standIn(`issues?repo=${encodeURIComponent(repo)}`)) as Issue[];

describe("tasks as GitHub issues", () => {
  it("links a repository, posts a task as an issue and updates it on Done", async () => {
    const { page, repo } = await ownerWithProject();
    await linkRepository(page, repo);
    const before = (await issues(repo)).length;

    await addTask(page, "Post me as an issue", true);
    await card(page, "Post me as an issue").locator(".card-issue").waitFor();
    const posted = (await issues(repo)).find((issue) => issue.title === "Post me as an issue");
    expect(posted?.number).toBe(before + 1);
    expect(posted?.labels.map((label) => label.name)).toEqual(["quil:to-do"]);
    expect(await card(page, "Post me as an issue").locator(".card-issue").textContent()).toContain(`#${before + 1}`);

    await card(page, "Post me as an issue").dblclick();
    await dialog(page).getByLabel("Status").selectOption("Done");
    const update = dialog(page).getByRole("checkbox", { name: "Update linked issue · closed · quil:done" });
    await update.check();
    await dialog(page).getByRole("button", { name: "Save changes" }).click();
    await page.getByText("Saved", { exact: true }).waitFor();
    await expect.poll(async () => (await issues(repo)).find((issue) => issue.number === before + 1)?.state).toBe("closed");
    const closed = (await issues(repo)).find((issue) => issue.number === before + 1);
    expect(closed?.labels.map((label) => label.name)).toEqual(["quil:done"]);
  });

  it("shows a refused post as failed and posts it with Retry saved change", async () => {
    const { page, repo } = await ownerWithProject();
    await linkRepository(page, repo);
    await standIn("fail", { method: "POST", path: "/issues$", status: 422, message: "Validation Failed" });
    await addTask(page, "Refused once", true);
    await card(page, "Refused once").getByText("failed", { exact: true }).waitFor();
    await card(page, "Refused once").dblclick();
    await dialog(page).getByText("GitHub answered: Validation Failed").waitFor();
    await dialog(page).getByRole("button", { name: "Retry saved change" }).click();
    await page.getByText("Saved", { exact: true }).waitFor();
    await card(page, "Refused once").locator(".card-issue").waitFor();
    expect((await issues(repo)).filter((issue) => issue.title === "Refused once")).toHaveLength(1);
  });
});

describe("the Git dialogs", () => {
  for (const width of [1360, 560]) {
    it(`look right and pass axe at ${width} px`, async () => {
      const { page, repo } = await ownerWithProject(width);
      const stops: [string, () => Promise<void>][] = [
        [
          "link-github",
          async () => {
            await page.getByRole("button", { name: "Link GitHub" }).click();
            await dialog(page).getByRole("button", { name: new RegExp(repo) }).click();
            await dialog(page).getByText(/^Linking/).waitFor();
          },
        ],
        ["integrations", () => fromSidebar(page, width, "Integrations")],
      ];
      for (const [name, open] of stops) {
        await open();
        await dialog(page).waitFor();
        expect(await seriousViolations(page)).toEqual([]);
        await page.screenshot({ path: resolve(folder, `${name}-${width}.png`) });
        await page.keyboard.press("Escape");
        await dialog(page).waitFor({ state: "detached" });
      }
      await linkRepository(page, repo);
      await page.getByRole("button", { name: "Repository" }).click();
      await dialog(page).getByRole("link", { name: "Open repository ↗" }).waitFor();
      expect(await seriousViolations(page)).toEqual([]);
      await page.screenshot({ path: resolve(folder, `repository-${width}.png`) });
    });
  }
});
