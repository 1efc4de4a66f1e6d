// The client against the real server through a link that breaks: a loopback
// proxy between chromium and orbilo-server delays, swallows, cuts, freezes or
// refuses the traffic while journeys check what the user sees.
import { randomBytes } from "node:crypto";
import { mkdirSync } from "node:fs";
import { request } from "node:https";
import { resolve } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, describe, expect, inject, it } from "vitest";
import { callAction, launchBrowser, openApp, registerAccount, seriousViolations, signIn, type Account, type App } from "./harness";
import { startFaultProxy, type FaultMode, type FaultProxy } from "./harness/faultProxy";

/** Long enough for a silent link: the next 12 s tick plus the snapshot's time limit. */
const OUTAGE_MS = 60_000;

const pictures = resolve(import.meta.dirname, "../../test-results/faults");

let proxy: FaultProxy;
let browser: Browser;
let app: App | undefined;
// One account for the file: the server limits new accounts per address and hour.
let workspace: Workspace;

beforeAll(async () => {
  workspace = await freshWorkspace();
  const server = new URL(inject("apiOrigin"));
  proxy = await startFaultProxy({ host: "127.0.0.1", port: Number(server.port) });
  // The client was built for the server's address; this browser reaches it through the proxy.
  browser = await launchBrowser([`--host-resolver-rules=MAP localhost:${server.port} 127.0.0.1:${proxy.port}`]);
});

afterEach(async () => {
  proxy.set({ kind: "pass" });
  await app?.context.close();
  app = undefined;
});

afterAll(async () => {
  await browser?.close();
  await proxy?.close();
});

interface Workspace {
  account: Account;
  access: string;
  space: number;
}

async function freshWorkspace(): Promise<Workspace> {
  const { access, ...account } = await registerAccount("Fault journeys");
  const state = await callAction("state", { space: null }, access);
  return { account, access, space: (state.space as { id: number }).id };
}

/** Creates a task through the server directly, as another device would. */
/** A title no other journey uses, as they share the workspace. */
const unique = (title: string) => `${title} ${Math.random().toString(36).slice(2, 8)}`;

async function createElsewhere({ access, space }: Workspace, title: string, description = ""): Promise<void> {
  await callAction("task", {
    space, id: 0, version: 0, project: null, title, description, priority: "Medium",
    status: "To Do", assignee: null, start_date: null, due: null, tag: "", creator: 0, checks: [],
  }, access);
}

async function titlesOnServer({ access, space }: Workspace, title: string): Promise<number> {
  const state = await callAction("state", { space }, access);
  return (state.tasks as { title: string }[]).filter((task) => task.title === title).length;
}

/**
 * Counts the snapshot fetches the page keeps running: one starts with its
 * request and ends when its answer was read, when it failed or when it was
 * called off.
 */
function countSnapshotFetches() {
  const flights = { now: 0, max: 0, total: 0, longest: 0 };
  Object.defineProperty(window, "snapshotFetches", { value: flights });
  const original = window.fetch.bind(window);
  window.fetch = (input, init) => {
    if (!String(input).endsWith("/device/state")) return original(input, init);
    let running = true;
    const started = performance.now();
    const land = () => {
      if (running) flights.now--;
      if (running) flights.longest = Math.max(flights.longest, performance.now() - started);
      running = false;
    };
    flights.now++;
    flights.total++;
    flights.max = Math.max(flights.max, flights.now);
    init?.signal?.addEventListener("abort", land, { once: true });
    return original(input, init).then(
      (response) => {
        if (!response.body) {
          land();
          return response;
        }
        // The same answer, with the end of its body (or its failure) counted.
        const reader = response.body.getReader();
        const body = new ReadableStream<Uint8Array>({
          async pull(controller) {
            try {
              const { done, value } = await reader.read();
              if (!done) return controller.enqueue(value);
              land();
              controller.close();
            } catch (failure) {
              land();
              controller.error(failure);
            }
          },
          cancel(reason) {
            land();
            return reader.cancel(reason);
          },
        });
        return new Response(body, { status: response.status, statusText: response.statusText, headers: response.headers });
      },
      (failure: unknown) => {
        land();
        throw failure;
      },
    );
  };
}

interface Flights {
  now: number;
  max: number;
  total: number;
  /** Milliseconds from the request to the end of its answer, of the longest fetch that ended. */
  longest: number;
}
const flights = (page: Page) => page.evaluate(() => (window as unknown as { snapshotFetches: Flights }).snapshotFetches);

/** What the page's live sockets received: confirmed subscriptions and "changed" events. */
function watchLive(page: Page) {
  const seen = { subscribed: 0, changed: 0 };
  page.on("websocket", (socket) =>
    socket.on("framereceived", ({ payload }) => {
      const text = String(payload);
      if (text.includes('"pusher_internal:subscription_succeeded"')) seen.subscribed++;
      if (text.includes('"event":"changed"')) seen.changed++;
    }),
  );
  return seen;
}

/** What the host tells the page of a second window, whose web view profile ends with it. */
function markTemporaryProfile() {
  Object.defineProperty(window, "hostProfile", { value: "temporary" });
}

/**
 * A window on the workspace through the proxy, with its snapshot fetches counted.
 * `temporary`: a second window, which keeps nothing on disk and so no outbox.
 */
async function faultyWindow(workspace: Workspace, { temporary = false } = {}) {
  app = await openApp(browser);
  const { page } = app;
  await app.context.addInitScript(countSnapshotFetches);
  if (temporary) await app.context.addInitScript(markTemporaryProfile);
  const live = watchLive(page);
  // The token lives in page memory; nobody has signed in yet, so a reload loses nothing.
  await page.reload();
  await signIn(page, workspace.account);
  const nav = page.getByRole("navigation", { name: "Workspace navigation" });
  await nav.getByRole("button", { name: "All tasks", exact: true }).click();
  await expect.poll(() => live.subscribed, { timeout: OUTAGE_MS }).toBeGreaterThan(0);
  return { page, live };
}

/** The window at both widths, to be looked at, with the header checked by axe. */
async function photograph(page: Page, name: string) {
  mkdirSync(pictures, { recursive: true });
  for (const width of [1360, 560]) {
    await page.setViewportSize({ width, height: 880 });
    expect(await seriousViolations(page, ".header")).toEqual([]);
    await page.screenshot({ path: resolve(pictures, `${name}-${width}.png`) });
  }
  await page.setViewportSize({ width: 1360, height: 880 });
}

const notice = (page: Page) => page.locator(".header").getByText("Offline", { exact: true });
const shown = (page: Page, title: string) => page.getByText(title, { exact: true });

describe("the client through a failing link", () => {
  // `live`: after recovery a change made elsewhere arrives over the live
  // channel, on a new socket where the old one is known dead. Refused sockets
  // come back on the live client's own back-off, the poll covers them meanwhile.
  const faults: { name: string; mode: FaultMode; live: "new socket" | "any socket" | "unchecked" }[] = [
    { name: "a black hole", mode: { kind: "drop" }, live: "new socket" },
    { name: "a half-open link", mode: { kind: "half-open" }, live: "new socket" },
    { name: "answers cut mid-way", mode: { kind: "cut", afterBytes: 200 }, live: "any socket" },
    { name: "refused connections", mode: { kind: "refuse" }, live: "unchecked" },
  ];

  it.each(faults)("under $name shows Offline, keeps the tasks and recovers", async ({ mode, live: liveCheck }) => {
    const kept = unique("Kept through the outage");
    const meanwhile = unique("Made during the outage");
    await createElsewhere(workspace, kept);
    const { page, live } = await faultyWindow(workspace);
    await shown(page, kept).waitFor();

    proxy.set(mode);
    await notice(page).waitFor({ timeout: OUTAGE_MS });
    expect(await shown(page, kept).count()).toBe(1);
    if (mode.kind === "refuse") await photograph(page, "offline");
    await createElsewhere(workspace, meanwhile);

    const subscribedBefore = live.subscribed;
    proxy.set({ kind: "pass" });
    await shown(page, meanwhile).waitFor({ timeout: OUTAGE_MS });
    await notice(page).waitFor({ state: "detached" });
    expect(await shown(page, kept).count()).toBe(1);
    expect(await shown(page, meanwhile).count()).toBe(1);

    if (liveCheck !== "unchecked") {
      if (liveCheck === "new socket") {
        await expect.poll(() => live.subscribed, { timeout: OUTAGE_MS }).toBeGreaterThan(subscribedBefore);
      }
      const changedBefore = live.changed;
      const announced = unique("Announced after the outage");
      await createElsewhere(workspace, announced);
      await expect.poll(() => live.changed, { timeout: OUTAGE_MS }).toBeGreaterThan(changedBefore);
      await shown(page, announced).waitFor();
    }
    expect((await flights(page)).max).toBe(1);
  }, 3 * OUTAGE_MS);

  it("never runs two snapshot fetches at once on a slow link", async () => {
    const first = unique("First slow change");
    const second = unique("Second slow change");
    const { page, live } = await faultyWindow(workspace);
    proxy.set({ kind: "delay", ms: 1_500 });

    // Each change elsewhere is announced live and fetched at once; the second
    // announcement comes while the first fetch is still on its way.
    const changedBefore = live.changed;
    await createElsewhere(workspace, first);
    await expect.poll(async () => (await flights(page)).now, { timeout: OUTAGE_MS }).toBe(1);
    await createElsewhere(workspace, second);
    await expect.poll(() => live.changed, { timeout: OUTAGE_MS }).toBeGreaterThan(changedBefore + 1);
    await shown(page, second).waitFor();
    await shown(page, first).waitFor();
    expect((await flights(page)).max).toBe(1);
  }, 2 * OUTAGE_MS);
});

// A second window keeps nothing on disk: there a change that finds no server fails
// as it did before the outbox, in plain words (the outbox's journeys are outbox.test.ts).
describe("tasks created while the link fails, in a second window", () => {
  async function createInEditor(page: Page, title: string) {
    const dialog = page.getByRole("dialog");
    // The header's button; each lane has one of its own as well.
    await page.getByRole("button", { name: "Add task" }).first().click();
    await dialog.getByRole("textbox", { name: "Task title" }).fill(title);
    await dialog.getByRole("button", { name: "Create task" }).click();
    return dialog;
  }

  /** Creates a task while answers are cut, then lets the link recover; gives the copies on the server and in the window. */
  async function createWhileCut(): Promise<{ onServer: number; inWindow: number }> {
    const { page } = await faultyWindow(workspace, { temporary: true });
    const title = unique("Created as the answer was cut");

    // The cross-origin preflight's answer, its CORS and security headers alone (about 450
    // bytes as sent), passes; the create's answer, headers and snapshot in one TLS record of
    // a kilobyte or more, is cut inside that record.
    proxy.set({ kind: "cut", afterBytes: 640 });
    const cutBefore = proxy.counters().cut;
    const dialog = await createInEditor(page, title);
    await proxy.until((counters) => counters.cut > cutBefore);
    await dialog.getByRole("alert").waitFor();
    // The request reached the server and was carried out.
    expect(await titlesOnServer(workspace, title)).toBeGreaterThan(0);

    proxy.set({ kind: "pass" });
    await dialog.getByRole("button", { name: "Close" }).click();
    await shown(page, title).first().waitFor({ timeout: OUTAGE_MS });
    const onServer = await titlesOnServer(workspace, title);
    await expect.poll(() => shown(page, title).count(), { timeout: OUTAGE_MS }).toBe(onServer);
    return { onServer, inWindow: await shown(page, title).count() };
  }

  it("loses no task whose answer was cut: the window shows what the server keeps", async () => {
    const { onServer, inWindow } = await createWhileCut();
    expect(onServer).toBeGreaterThan(0);
    expect(inWindow).toBe(onServer);
  }, 2 * OUTAGE_MS);

  // When a reused connection closes before the first record of the answer
  // arrives, chromium sends the POST again on a new connection; the request id
  // it carries lets the server answer that re-send without a second task.
  it("creates a task whose answer was cut exactly once", async () => {
    expect((await createWhileCut()).onServer).toBe(1);
  }, 2 * OUTAGE_MS);

  it("refuses a task created while offline in plain words, and creates nothing", async () => {
    const { page } = await faultyWindow(workspace, { temporary: true });
    const title = unique("Created while offline");

    proxy.set({ kind: "refuse" });
    await notice(page).waitFor({ timeout: OUTAGE_MS });
    const dialog = await createInEditor(page, title);
    const alert = dialog.getByRole("alert");
    await alert.waitFor();
    expect((await alert.textContent())?.trim()).toBe("Orbilo can't reach the server. Check your connection and try again.");

    proxy.set({ kind: "pass" });
    await notice(page).waitFor({ state: "detached", timeout: OUTAGE_MS });
    expect(await titlesOnServer(workspace, title)).toBe(0);
    expect(await shown(page, title).count()).toBe(0);
  }, 2 * OUTAGE_MS);
});

describe("a large workspace over a slow link", () => {
  /** The snapshot fetch's limit on silence, in the client. */
  const SILENCE_LIMIT_MS = 20_000;
  /** How long the whole answer takes at the link's rate: well past the limit. */
  const TRANSFER_MS = 30_000;
  /** Tasks with long descriptions that do not compress: an answer of about a megabyte. */
  const LARGE_TASKS = 12;

  /** The bytes of the workspace's answer on the wire, compressed as the browser gets it. */
  function answerBytes({ access, space }: Workspace): Promise<number> {
    return new Promise((resolve, reject) => {
      const asked = request(
        new URL("/device/state", inject("apiOrigin")),
        {
          method: "POST",
          ca: inject("apiCertificate"),
          headers: { "Content-Type": "application/json", Authorization: `Bearer ${access}`, "Accept-Encoding": "br" },
        },
        (answer) => {
          let bytes = 0;
          answer.on("data", (chunk: Buffer) => (bytes += chunk.length));
          answer.on("end", () => resolve(bytes));
        },
      );
      asked.on("error", reject);
      asked.end(JSON.stringify({ space }));
    });
  }

  /** Watches the header from now on: true once it has shown "Offline". */
  function watchOffline(page: Page) {
    return page.evaluate(() => {
      const seen = { offline: false };
      Object.defineProperty(window, "offlineSeen", { value: seen });
      const check = () => {
        const header = document.querySelector(".header");
        if (header && [...header.querySelectorAll("*")].some((element) => element.textContent === "Offline")) seen.offline = true;
      };
      new MutationObserver(check).observe(document.body, { subtree: true, childList: true, characterData: true });
    });
  }
  const offlineSeen = (page: Page) => page.evaluate(() => (window as unknown as { offlineSeen: { offline: boolean } }).offlineSeen.offline);

  async function removeTasks({ access, space }: Workspace, prefix: string) {
    const state = await callAction("state", { space }, access);
    for (const task of state.tasks as { id: number; title: string }[]) {
      if (task.title.startsWith(prefix)) await callAction("delete", { space, id: task.id }, access);
    }
  }

  it("opens a snapshot that takes longer than the limit, as long as bytes keep coming", async () => {
    const large = unique("Large task");
    try {
      for (let i = 0; i < LARGE_TASKS; i++) await createElsewhere(workspace, `${large} ${i}`, randomBytes(67_500).toString("base64"));
      const { page, live } = await faultyWindow(workspace);
      await shown(page, `${large} 0`).waitFor({ timeout: OUTAGE_MS });
      const bytes = await answerBytes(workspace);
      expect(bytes).toBeGreaterThan(500_000);

      await watchOffline(page);
      proxy.set({ kind: "slow", bytesPerSecond: Math.ceil((bytes * 1000) / TRANSFER_MS) });
      const changedBefore = live.changed;
      const arrived = unique("Arrived over the slow link");
      await createElsewhere(workspace, arrived);
      await expect.poll(() => live.changed, { timeout: OUTAGE_MS }).toBeGreaterThan(changedBefore);
      await shown(page, arrived).waitFor({ timeout: 4 * TRANSFER_MS });

      expect(await offlineSeen(page)).toBe(false);
      const { longest, max } = await flights(page);
      // The rate makes the answer take about TRANSFER_MS: this fetch outlasted the limit whole.
      expect(longest).toBeGreaterThan(SILENCE_LIMIT_MS);
      expect(max).toBe(1);
    } finally {
      proxy.set({ kind: "pass" });
      await removeTasks(workspace, large);
    }
  }, 4 * OUTAGE_MS);
});
