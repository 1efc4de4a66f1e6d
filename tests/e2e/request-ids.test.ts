// The request id goes only to a server that says it keeps them. Against the run's server
// (which does) and a second one started with --request-ids false (which allows only the
// action catalogue's headers), a change made in the window passes the browser's CORS
// pre-flight and is saved; the headers the page set on each request are recorded.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, inject, it } from "vitest";
import { callAction, demoAccount, launchBrowser, openApp, signIn, type Account } from "./harness";
import { startServer, type RunningServer } from "./harness/server";

const CATALOGUE_HEADERS = ["accept", "authorization", "content-type"];

/** Records, in the page, the headers the client set on each request to the device API. */
function recordRequestHeaders() {
  const sent: { action: string; headers: string[] }[] = [];
  Object.defineProperty(window, "sentHeaders", { value: sent });
  const original = window.fetch.bind(window);
  window.fetch = (input, init) => {
    const url = String(input);
    if (url.includes("/device/")) {
      const names: string[] = [];
      new Headers(init?.headers).forEach((_value, name) => names.push(name));
      sent.push({ action: url.slice(url.lastIndexOf("/") + 1), headers: names.sort() });
    }
    return original(input, init);
  };
}

const sentHeaders = (page: Page) => page.evaluate(() => (window as unknown as { sentHeaders: { action: string; headers: string[] }[] }).sentHeaders);

/** Whether the browser lets the page send a change with the request id's header: the server's pre-flight decides. */
function preflightAllowsRequestId(page: Page, origin: string) {
  return page.evaluate(async (api) => {
    try {
      await fetch(`${api}/device/task`, {
        method: "POST",
        headers: { Accept: "application/json", "Content-Type": "application/json", Authorization: "Bearer none", "Orbilo-Request": "0123456789abcdef0123456789abcdef" },
        body: "{}",
        credentials: "omit",
      });
      return true;
    } catch {
      return false;
    }
  }, origin);
}

async function createTask(page: Page, title: string) {
  await page.getByRole("searchbox", { name: "Search tasks" }).waitFor();
  const dialog = page.getByRole("dialog");
  await page.getByRole("button", { name: "Add task" }).first().click();
  await dialog.getByRole("textbox", { name: "Task title" }).fill(title);
  await dialog.getByRole("button", { name: "Create task" }).click();
  await dialog.waitFor({ state: "detached" });
  await page.getByText(title, { exact: true }).first().waitFor();
}

/** Deletes the journey's task from the shared demo workspace of the run's server. */
async function removeFromDemo({ email, password }: Account, title: string) {
  const { access } = await callAction("login", { email, password, register: false, device: "e2e" });
  const state = await callAction("state", { space: null }, access as string);
  const space = (state.space as { id: number }).id;
  for (const task of state.tasks as { id: number; title: string }[]) {
    if (task.title === title) await callAction("delete", { space, id: task.id }, access as string);
  }
}

describe("the request id", () => {
  let plain: RunningServer;
  let data: string;
  const browsers: Browser[] = [];

  beforeAll(async () => {
    data = mkdtempSync(join(tmpdir(), "orbilo-e2e-plain-"));
    const run = inject("serverRun");
    const tls = { cert: run.cert, key: run.key, pem: inject("apiCertificate"), spki: inject("spki") };
    plain = await startServer(run.binary, join(data, "data"), tls, inject("webOrigin"), { ORBILO_REQUEST_IDS: "false" });
  });

  afterAll(async () => {
    await Promise.all(browsers.map((browser) => browser.close()));
    await plain?.stop();
    rmSync(data, { recursive: true, force: true });
  });

  /** A window on the client, whose device API origin reaches the given server. */
  async function windowOn(server: "the run's" | "the plain") {
    const api = new URL(inject("apiOrigin"));
    const route = server === "the plain" ? [`--host-resolver-rules=MAP localhost:${api.port} 127.0.0.1:${new URL(plain.origin).port}`] : [];
    const browser = await launchBrowser(route);
    browsers.push(browser);
    const app = await openApp(browser);
    await app.context.addInitScript(recordRequestHeaders);
    await app.page.reload();
    return app.page;
  }

  it("goes with a change to a server that keeps request ids, through its pre-flight", async () => {
    const page = await windowOn("the run's");
    const title = `Named by its request id ${Date.now().toString(36)}`;
    await signIn(page, demoAccount());
    try {
      await createTask(page, title);
      const changes = (await sentHeaders(page)).filter((sent) => sent.action === "task");
      expect(changes.map((sent) => sent.headers)).toEqual([[...CATALOGUE_HEADERS, "orbilo-request"]]);
      expect(await preflightAllowsRequestId(page, inject("apiOrigin"))).toBe(true);
    } finally {
      await removeFromDemo(demoAccount(), title);
    }
  });

  it("stays home against a server that does not say so: it gets the catalogue's headers alone", async () => {
    const page = await windowOn("the plain");
    await signIn(page, plain.demo);
    await createTask(page, "Saved without a request id");
    const sent = await sentHeaders(page);
    expect(sent.filter((request) => request.action === "task").map((request) => request.headers)).toEqual([CATALOGUE_HEADERS]);
    for (const request of sent) expect(request.headers).not.toContain("orbilo-request");
    // Why it matters: this server's pre-flight refuses the header, so a change carrying it would fail.
    expect(await preflightAllowsRequestId(page, inject("apiOrigin"))).toBe(false);
  });
});
