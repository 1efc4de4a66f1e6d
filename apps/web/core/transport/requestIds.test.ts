import { afterEach, describe, expect, it, vi } from "vitest";
import { KEEPS_REQUEST_IDS, fakeHost, fakeServer, json } from "./fakeServer";
import { createTransport, tokenTag } from "./transport";

afterEach(() => {
  vi.unstubAllGlobals();
});

const ID = /^[0-9a-f]{32}$/;
const CATALOGUE_HEADERS = { Accept: "application/json", "Content-Type": "application/json", Authorization: "Bearer a1" };

describe("request ids", () => {
  it("name each change once the server said it keeps them, kept across a refresh; reads and tokens carry none", async () => {
    fakeHost("r1");
    const server = fakeServer({
      refresh: [json(200, { access: "a1", refresh: "r1" }, KEEPS_REQUEST_IDS), json(200, { access: "a2", refresh: "r2" }, KEEPS_REQUEST_IDS)],
      state: [json(200, { ok: 1 }, KEEPS_REQUEST_IDS)],
      task: [json(401, { message: "Expired" }, KEEPS_REQUEST_IDS), json(200, { saved: true }, KEEPS_REQUEST_IDS), json(200, {}, KEEPS_REQUEST_IDS)],
    });
    const transport = createTransport();
    await transport.sendAction("state");
    await transport.sendAction("task", { id: 3 });
    await transport.sendAction("task", { id: 3 });
    expect(server.actions()).toEqual(["refresh", "state", "task", "refresh", "task", "task"]);
    const ids = server.sent.map((s) => s.headers["Orbilo-Request"]);
    expect([ids[0], ids[1], ids[3]]).toEqual([undefined, undefined, undefined]);
    expect(ids[2]).toMatch(ID);
    expect(ids[4]).toBe(ids[2]);
    expect(ids[5]).toMatch(ID);
    expect(ids[5]).not.toBe(ids[2]);
  });

  it.each([
    ["says nothing", {}],
    ["names only other features", { "Orbilo-Features": "live, exports" }],
  ])("go to no server that %s: it gets exactly the catalogue's headers", async (_, features) => {
    fakeHost("r1");
    const server = fakeServer({
      refresh: [json(200, { access: "a1", refresh: "r1" }, features)],
      task: [json(200, {}, features), json(200, {}, features)],
      "upload-attachment": [json(200, {}, features)],
    });
    const transport = createTransport();
    await transport.sendAction("task", { id: 3 });
    await transport.sendAction("task", { id: 3 });
    await transport.sendAction("upload-attachment", new FormData());
    expect(server.sent.slice(1, 3).map((s) => s.headers)).toEqual([CATALOGUE_HEADERS, CATALOGUE_HEADERS]);
    expect(server.sent[3]?.headers).toEqual({ Accept: "application/json", Authorization: "Bearer a1" });
  });

  it("follow the server's latest answer: one that stops saying so gets none from then on", async () => {
    fakeHost("r1");
    const server = fakeServer({
      refresh: [json(200, { access: "a1", refresh: "r1" }, KEEPS_REQUEST_IDS)],
      task: [json(200, {}), json(200, {}, KEEPS_REQUEST_IDS), json(200, {})],
    });
    const transport = createTransport();
    for (let i = 0; i < 3; i++) await transport.sendAction("task", { id: 3 });
    expect(server.sent.slice(1).map((s) => s.headers["Orbilo-Request"] !== undefined)).toEqual([true, false, true]);
  });

  it("are sent only to the server that announced them, not to another origin", async () => {
    fakeHost("r1");
    let base = "https://one.test";
    const server = fakeServer({
      refresh: [json(200, { access: "a1", refresh: "r1" }, KEEPS_REQUEST_IDS)],
      task: [json(200, {}, KEEPS_REQUEST_IDS), json(200, {})],
    });
    const transport = createTransport({ origin: () => base });
    await transport.sendAction("task", { id: 3 });
    base = "https://two.test";
    await transport.sendAction("task", { id: 3 });
    expect(server.sent.map((s) => [s.url, s.headers["Orbilo-Request"] !== undefined])).toEqual([
      ["https://one.test/device/refresh", false],
      ["https://one.test/device/task", true],
      ["https://two.test/device/task", false],
    ]);
  });

  it("keep the id a caller hands in, through a refresh, for the outbox to send the same change again", async () => {
    fakeHost("r1");
    const server = fakeServer({
      refresh: [json(200, { access: "a1", refresh: "r1" }, KEEPS_REQUEST_IDS), json(200, { access: "a2", refresh: "r2" }, KEEPS_REQUEST_IDS)],
      state: [json(200, {}, KEEPS_REQUEST_IDS)],
      comment: [json(401, {}, KEEPS_REQUEST_IDS), json(200, {}, KEEPS_REQUEST_IDS)],
    });
    const transport = createTransport();
    await transport.sendAction("state");
    await transport.sendAction("comment", { body: "Hi", task: 1 }, true, { requestId: "a".repeat(32) });
    expect(server.sent.filter((s) => s.action === "comment").map((s) => s.headers["Orbilo-Request"])).toEqual(["a".repeat(32), "a".repeat(32)]);
  });
});

describe("the session tag", () => {
  it("names the stored token without holding it, and follows each new one", async () => {
    fakeHost("r1");
    fakeServer({ refresh: [json(200, { access: "a1", refresh: "r2" })], state: [json(200, {})] });
    const transport = createTransport();
    expect(await transport.sessionTag()).toBe("");
    await transport.sendAction("state");
    const tag = await transport.sessionTag();
    expect(tag).toBe(await tokenTag("r2"));
    expect(tag).toMatch(/^[0-9a-f]{64}$/);
    expect(tag).not.toBe(await tokenTag("r1"));
  });
});
