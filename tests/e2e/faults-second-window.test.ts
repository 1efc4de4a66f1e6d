// Tasks created in a second window while the link between the client and the real
// server breaks (tests/e2e/harness/faults.ts has the proxy and what is watched).
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { OUTAGE_MS, faultJourneys, notice, shown, titlesOnServer, unique } from "./harness/faults";

const link = faultJourneys();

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
    const { page } = await link.window({ temporary: true });
    const title = unique("Created as the answer was cut");

    // The cross-origin preflight's answer, its CORS and security headers alone (about 450
    // bytes as sent), passes; the create's answer, headers and snapshot in one TLS record of
    // a kilobyte or more, is cut inside that record.
    link.proxy.set({ kind: "cut", afterBytes: 640 });
    const cutBefore = link.proxy.counters().cut;
    const dialog = await createInEditor(page, title);
    await link.proxy.until((counters) => counters.cut > cutBefore);
    await dialog.getByRole("alert").waitFor();
    // The request reached the server and was carried out.
    expect(await titlesOnServer(link.workspace, title)).toBeGreaterThan(0);

    link.proxy.set({ kind: "pass" });
    await dialog.getByRole("button", { name: "Close" }).click();
    await shown(page, title).first().waitFor({ timeout: OUTAGE_MS });
    const onServer = await titlesOnServer(link.workspace, title);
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
    const { page } = await link.window({ temporary: true });
    const title = unique("Created while offline");

    link.proxy.set({ kind: "refuse" });
    await notice(page).waitFor({ timeout: OUTAGE_MS });
    const dialog = await createInEditor(page, title);
    const alert = dialog.getByRole("alert");
    await alert.waitFor();
    expect((await alert.textContent())?.trim()).toBe("Orbilo can't reach the server. Check your connection and try again.");

    link.proxy.set({ kind: "pass" });
    await notice(page).waitFor({ state: "detached", timeout: OUTAGE_MS });
    expect(await titlesOnServer(link.workspace, title)).toBe(0);
    expect(await shown(page, title).count()).toBe(0);
  }, 2 * OUTAGE_MS);
});

