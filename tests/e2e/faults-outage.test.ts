// The client against the real server through a link that breaks: under each fault
// the header shows Offline over the last snapshot and the window recovers once the
// link passes again (tests/e2e/harness/faults.ts has the proxy and what is watched).
import { describe, expect, it } from "vitest";
import { OUTAGE_MS, createElsewhere, faultJourneys, flights, notice, photograph, shown, unique } from "./harness/faults";
import type { FaultMode } from "./harness/faultProxy";

const link = faultJourneys();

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
    await createElsewhere(link.workspace, kept);
    const { page, live } = await link.window();
    await shown(page, kept).waitFor();

    link.proxy.set(mode);
    await notice(page).waitFor({ timeout: OUTAGE_MS });
    expect(await shown(page, kept).count()).toBe(1);
    if (mode.kind === "refuse") await photograph(page, "offline");
    await createElsewhere(link.workspace, meanwhile);

    const subscribedBefore = live.subscribed;
    link.proxy.set({ kind: "pass" });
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
      await createElsewhere(link.workspace, announced);
      await expect.poll(() => live.changed, { timeout: OUTAGE_MS }).toBeGreaterThan(changedBefore);
      await shown(page, announced).waitFor();
    }
    expect((await flights(page)).max).toBe(1);
  }, 3 * OUTAGE_MS);
});
