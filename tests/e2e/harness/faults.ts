// What the fault journeys share: a loopback proxy between chromium and orbilo-server
// that delays, swallows, cuts, freezes or refuses the traffic, one browser that reaches
// the server only through it, one workspace per file, and what the journeys watch in
// the page (its snapshot fetches, its live sockets, the Offline notice).
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Page } from "playwright-core";
import { beforeAll, expect } from "vitest";
import { callAction, registerAccount, seriousViolations, signIn, type Account } from ".";
import { brokenLink } from "./brokenLink";

/** Long enough for a silent link: the next 12 s tick plus the snapshot's time limit. */
export const OUTAGE_MS = 60_000;

const pictures = resolve(import.meta.dirname, "../../../test-results/faults");

export interface Workspace {
  account: Account;
  access: string;
  space: number;
}

async function freshWorkspace(): Promise<Workspace> {
  const { access, ...account } = await registerAccount("Fault journeys");
  const state = await callAction("state", { space: null }, access);
  return { account, access, space: (state.space as { id: number }).id };
}

/** A title no other journey uses, as they share the workspace. */
export const unique = (title: string) => `${title} ${Math.random().toString(36).slice(2, 8)}`;

/** Creates a task through the server directly, as another device would. */
export async function createElsewhere({ access, space }: Workspace, title: string, description = ""): Promise<void> {
  await callAction("task", {
    space, id: 0, version: 0, project: null, title, description, priority: "Medium",
    status: "To Do", assignee: null, start_date: null, due: null, tag: "", creator: 0, checks: [],
  }, access);
}

export async function titlesOnServer({ access, space }: Workspace, title: string): Promise<number> {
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
export const flights = (page: Page) => page.evaluate(() => (window as unknown as { snapshotFetches: Flights }).snapshotFetches);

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

/** The window at both widths, to be looked at, with the header checked by axe. */
export async function photograph(page: Page, name: string) {
  mkdirSync(pictures, { recursive: true });
  for (const width of [1360, 560]) {
    await page.setViewportSize({ width, height: 880 });
    expect(await seriousViolations(page, ".header")).toEqual([]);
    await page.screenshot({ path: resolve(pictures, `${name}-${width}.png`) });
  }
  await page.setViewportSize({ width: 1360, height: 880 });
}

export const notice = (page: Page) => page.locator(".header").getByText("Offline", { exact: true });
export const shown = (page: Page, title: string) => page.getByText(title, { exact: true });

/**
 * The file's proxy, browser and workspace, set up before its journeys and the link
 * restored after each. One account for the file: the server limits new accounts per
 * address and hour.
 */
export function faultJourneys() {
  const link = brokenLink();
  let workspace: Workspace;

  beforeAll(async () => {
    workspace = await freshWorkspace();
  });

  return {
    get proxy() {
      return link.proxy;
    },
    get workspace() {
      return workspace;
    },
    /**
     * A window on the workspace through the proxy, with its snapshot fetches counted.
     * `temporary`: a second window, which keeps nothing on disk and so no outbox.
     */
    async window({ temporary = false } = {}) {
      const app = await link.open();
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
    },
  };
}
