import { readFile } from "node:fs/promises";
import { resolve } from "node:path";
import react from "@vitejs/plugin-react";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { launchBrowser, openApp, type App } from "./harness/browser";
import { buildForProduction } from "./harness/build";

const root = resolve(import.meta.dirname, "../..");
// Served by the journeys' site, next to the app, so that it shares the server's one allowed origin.
const journeyDir = "editor-journey";

let browser: Browser;
let app: App | undefined;

beforeAll(async () => {
  process.env.VITE_DEVICE_API_ORIGIN = inject("apiOrigin");
  await buildForProduction({
    configFile: false,
    root: resolve(root, "tests/e2e/editor-app"),
    base: "./",
    logLevel: "warn",
    cacheDir: resolve(root, "build/vite-cache-e2e-editor"),
    plugins: [react()],
    build: { outDir: resolve(inject("webDir"), journeyDir), emptyOutDir: true },
  });
  browser = await launchBrowser();
});

afterAll(async () => {
  await app?.context.close();
  await browser?.close();
});

async function signedIn(): Promise<Page> {
  app = await openApp(browser);
  const { page } = app;
  await page.goto(`${inject("webOrigin")}/${journeyDir}/index.html`);
  await page.getByLabel("Email").fill(inject("demo").email);
  await page.getByLabel("Password").fill(inject("demo").password);
  await page.getByRole("button", { name: "Sign in" }).click();
  await page.getByRole("button", { name: "Add task" }).waitFor();
  return page;
}

const notes = { name: "notes.txt", mimeType: "text/plain", buffer: Buffer.from("Bring the printed agenda.\n") };
const sketch = { name: "sketch.csv", mimeType: "text/csv", buffer: Buffer.from("step,owner\nbrief,Leo\n") };

describe("the task editor against the server", () => {
  it("creates a full task, shows it again, downloads, comments and deletes it", async () => {
    const page = await signedIn();
    const title = `Plan the offsite ${Date.now().toString(36)}`;
    const dialog = page.getByRole("dialog");
    const taskSaves: string[] = [];
    page.on("request", (request) => {
      if (request.url().endsWith("/device/task")) taskSaves.push(request.method());
    });

    await page.getByRole("button", { name: "Add task" }).click();
    await dialog.getByRole("heading", { name: "New task" }).waitFor();
    await dialog.getByRole("textbox", { name: "Task title" }).fill(title);
    await dialog.getByRole("textbox", { name: "Description" }).click();
    await page.keyboard.type("Agenda and travel for the team.");
    await dialog.getByLabel("Start date").fill("2026-05-04");
    await dialog.getByLabel("Due date").fill("2026-05-08");
    await dialog.getByRole("textbox", { name: "Label" }).fill("QA");
    await dialog.locator("summary").click();
    await dialog.getByRole("checkbox", { name: "Leo Martins" }).check();
    await dialog.getByRole("checkbox", { name: "Priya Shah" }).check();
    await dialog.getByRole("button", { name: "Add item" }).click();
    await dialog.getByRole("textbox", { name: "Item 1" }).fill("Book the venue");
    await dialog.getByLabel("Choose attachments").setInputFiles([notes, sketch]);
    await dialog.getByRole("list", { name: "Selected files" }).getByText("sketch.csv").waitFor();
    // The browser's own validation holds the form back while the dates are the wrong way round.
    await dialog.getByLabel("Start date").fill("2026-05-09");
    await dialog.getByRole("button", { name: "Create task" }).click();
    expect(await dialog.getByLabel("Start date").evaluate((input: HTMLInputElement) => input.validity.rangeOverflow)).toBe(true);
    await dialog.getByLabel("Start date").fill("2026-05-04");
    expect(taskSaves.filter((method) => method === "POST")).toEqual([]);
    await dialog.getByRole("button", { name: "Create task" }).click();
    await page.getByText("Saved", { exact: true }).waitFor();
    await dialog.waitFor({ state: "detached" });
    expect(taskSaves.filter((method) => method === "POST")).toEqual(["POST"]);

    await page.getByText(title).dblclick();
    await dialog.getByRole("heading", { name: /^[A-Z][A-Z0-9]+-\d+$/ }).waitFor();
    expect(await dialog.getByRole("textbox", { name: "Task title" }).inputValue()).toBe(title);
    expect(await dialog.getByRole("textbox", { name: "Description" }).textContent()).toBe("Agenda and travel for the team.");
    expect(await dialog.getByLabel("Start date").inputValue()).toBe("2026-05-04");
    expect(await dialog.getByLabel("Due date").inputValue()).toBe("2026-05-08");
    expect(await dialog.getByRole("textbox", { name: "Label" }).inputValue()).toBe("QA");
    expect(await dialog.getByRole("textbox", { name: "Item 1" }).inputValue()).toBe("Book the venue");
    expect(await dialog.locator("summary").textContent()).toContain("Leo Martins, Priya Shah");
    const attachments = dialog.getByRole("region", { name: "Attachments" });
    // Each file with its size, as the server counted it.
    expect(await attachments.getByRole("listitem").allTextContents()).toEqual(["notes.txt26 B", "sketch.csv21 B"]);

    const download = page.waitForEvent("download");
    await attachments.getByRole("button", { name: "Download notes.txt" }).click();
    const file = await download;
    expect(file.suggestedFilename()).toBe("notes.txt");
    expect(await readFile((await file.path())!, "utf8")).toBe("Bring the printed agenda.\n");

    await dialog.getByRole("textbox", { name: "Comment" }).fill("Venue options\nare in the sheet.");
    await dialog.getByRole("button", { name: "Send comment" }).click();
    await expect.poll(() => dialog.getByRole("textbox", { name: "Comment" }).inputValue()).toBe("");
    // The comment shows with the next snapshot: the answer or the periodic refetch.
    await dialog.getByText("Venue options\nare in the sheet.").waitFor({ timeout: 20_000 });

    await dialog.getByRole("button", { name: "Delete task" }).click();
    await dialog.getByText(`Delete “${title}” and its comments and attachments from Orbilo?`, { exact: false }).waitFor();
    await dialog.getByRole("button", { name: "Delete task" }).click();
    await page.getByText("Task deleted").waitFor();
    await page.getByText(title).waitFor({ state: "detached" });
  });
});
