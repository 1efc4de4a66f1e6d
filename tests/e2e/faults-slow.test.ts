// The client against the real server over a slow link: never two snapshot fetches
// at once, and a snapshot that takes longer than its limit opens as long as bytes
// keep coming (tests/e2e/harness/faults.ts has the proxy and what is watched).
import { randomBytes } from "node:crypto";
import { request } from "node:https";
import type { Page } from "playwright-core";
import { describe, expect, inject, it } from "vitest";
import { callAction } from "./harness";
import { OUTAGE_MS, createElsewhere, faultJourneys, flights, shown, unique, type Workspace } from "./harness/faults";

const link = faultJourneys();

describe("the client over a slow link", () => {
  it("never runs two snapshot fetches at once on a slow link", async () => {
    const first = unique("First slow change");
    const second = unique("Second slow change");
    const { page, live } = await link.window();
    link.proxy.set({ kind: "delay", ms: 1_500 });

    // Each change elsewhere is announced live and fetched at once; the second
    // announcement comes while the first fetch is still on its way.
    const changedBefore = live.changed;
    await createElsewhere(link.workspace, first);
    await expect.poll(async () => (await flights(page)).now, { timeout: OUTAGE_MS }).toBe(1);
    await createElsewhere(link.workspace, second);
    await expect.poll(() => live.changed, { timeout: OUTAGE_MS }).toBeGreaterThan(changedBefore + 1);
    await shown(page, second).waitFor();
    await shown(page, first).waitFor();
    expect((await flights(page)).max).toBe(1);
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
      for (let i = 0; i < LARGE_TASKS; i++) await createElsewhere(link.workspace, `${large} ${i}`, randomBytes(67_500).toString("base64"));
      const { page, live } = await link.window();
      await shown(page, `${large} 0`).waitFor({ timeout: OUTAGE_MS });
      const bytes = await answerBytes(link.workspace);
      expect(bytes).toBeGreaterThan(500_000);

      await watchOffline(page);
      link.proxy.set({ kind: "slow", bytesPerSecond: Math.ceil((bytes * 1000) / TRANSFER_MS) });
      const changedBefore = live.changed;
      const arrived = unique("Arrived over the slow link");
      await createElsewhere(link.workspace, arrived);
      await expect.poll(() => live.changed, { timeout: OUTAGE_MS }).toBeGreaterThan(changedBefore);
      await shown(page, arrived).waitFor({ timeout: 4 * TRANSFER_MS });

      expect(await offlineSeen(page)).toBe(false);
      const { longest, max } = await flights(page);
      // The rate makes the answer take about TRANSFER_MS: this fetch outlasted the limit whole.
      expect(longest).toBeGreaterThan(SILENCE_LIMIT_MS);
      expect(max).toBe(1);
    } finally {
      link.proxy.set({ kind: "pass" });
      await removeTasks(link.workspace, large);
    }
  }, 4 * OUTAGE_MS);
});
