import { afterEach, describe, expect, it, vi } from "vitest";
import { ServiceError } from "./errors";
import { deferred, failure, fakeHost, fakeServer, json } from "./fakeServer";
import { createTransport } from "./transport";

const tokens = (access: string, refresh: string) => json(200, { access, refresh });

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("the device session", () => {
  it("asks for sign-in without sending anything when no token is stored", async () => {
    fakeHost("");
    const server = fakeServer({});
    const error = await failure(createTransport().sendAction("state", { space: null }));
    expect(error).toBeInstanceOf(ServiceError);
    expect([error.message, error.status, error.code]).toEqual(["Please sign in.", 401, undefined]);
    expect(server.fetch).not.toHaveBeenCalled();
  });

  it("shares one refresh between actions started together", async () => {
    const host = fakeHost("r1");
    const server = fakeServer({ refresh: [tokens("a2", "r2")], state: [json(200, { ok: 1 })], devices: [json(200, { devices: [] })] });
    const transport = createTransport();
    await Promise.all([transport.sendAction("state"), transport.sendAction("devices")]);
    expect(server.actions().sort()).toEqual(["devices", "refresh", "state"]);
    expect(server.sent[0]?.json).toEqual({ refresh: "r1" });
    for (const request of server.sent.slice(1)) expect(request.headers.Authorization).toBe("Bearer a2");
    expect(host.token).toBe("r2");
  });

  it("refreshes after a 401 and returns the second answer silently", async () => {
    fakeHost("r1");
    const server = fakeServer({
      login: [tokens("a1", "r1")],
      refresh: [tokens("a2", "r2")],
      task: [json(401, { message: "Expired" }), json(200, { saved: true })],
    });
    const transport = createTransport();
    await transport.sendAction("login", { email: "a@b.c" });
    await expect(transport.sendAction("task", { id: 3 })).resolves.toEqual({ saved: true });
    expect(server.actions()).toEqual(["login", "task", "refresh", "task"]);
    expect(server.sent.map((s) => s.headers.Authorization)).toEqual([undefined, "Bearer a1", "Bearer a1", "Bearer a2"]);
    expect(server.sent[3]?.json).toEqual({ id: 3 });
  });

  it("fails with the second answer when the action is refused again after one refresh", async () => {
    fakeHost("r1");
    const server = fakeServer({
      refresh: [tokens("a1", "r2"), tokens("a2", "r3")],
      state: [json(401, { message: "First" }), json(401, { message: "No access", code: "denied" })],
    });
    const error = await failure(createTransport().sendAction("state"));
    expect([error.message, error.status, error.code]).toEqual(["No access", 401, "denied"]);
    // The first refresh supplied the missing token; exactly one more came between the two sendings.
    expect(server.actions()).toEqual(["refresh", "state", "refresh", "state"]);
  });

  it.each(["login", "refresh"])("fails a %s refused with 401 at once", async (action) => {
    fakeHost("r1");
    const server = fakeServer({ [action]: [json(401, { message: "Wrong password" })] });
    const error = await failure(createTransport().sendAction(action, { refresh: "r1" }));
    expect([error.message, error.status]).toEqual(["Wrong password", 401]);
    expect(server.actions()).toEqual([action]);
  });

  it("refreshes and sends logout again when the access token has expired", async () => {
    const host = fakeHost("r1");
    const server = fakeServer({
      login: [tokens("a1", "r1")],
      refresh: [tokens("a2", "r2")],
      logout: [json(401, {}), json(200, {})],
    });
    const transport = createTransport();
    await transport.sendAction("login");
    await transport.sendAction("logout");
    expect(server.actions()).toEqual(["login", "logout", "refresh", "logout"]);
    expect(host.token).toBe("");
  });

  it("forgets both tokens after a logout answer without tokens", async () => {
    const host = fakeHost("r0");
    const server = fakeServer({ login: [tokens("a1", "r1")], logout: [json(200, { ok: true })] });
    const transport = createTransport();
    await transport.sendAction("login");
    await transport.sendAction("logout", { all: true });
    expect(host.token).toBe("");
    await expect(transport.sendAction("state")).rejects.toThrow("Please sign in.");
    expect(server.actions()).toEqual(["login", "logout"]);
  });

  it.each([
    ["login", { access: "a1" }],
    ["login", { refresh: "r1", access: "" }],
    ["refresh", { access: "a1", refresh: 7 }],
  ])("refuses an incomplete %s answer %j and installs nothing", async (action, answer) => {
    const host = fakeHost("r0");
    const server = fakeServer({ [action]: [json(200, answer)] });
    const transport = createTransport();
    const error = await failure(transport.sendAction(action, { refresh: "r0" }));
    expect([error.message, error.status]).toEqual(["The server returned an incomplete sign-in response.", 200]);
    expect(host.token).toBe("r0");
    expect(host.calls).toEqual([]);
    expect(server.actions()).toEqual([action]);
  });

  it("stores the refresh token after the access token is set, and waits for the host", async () => {
    const store = deferred<string>();
    const seen: string[] = [];
    const transport = createTransport({
      origin: () => "https://api.test",
      fetch: async (_url, init) => {
        seen.push(String((init?.headers as Record<string, string>).Authorization));
        return tokens("a1", "r1");
      },
      credential: (value) => {
        seen.push(`store ${value}`);
        return store.promise;
      },
    });
    let done = false;
    const login = transport.sendAction("login").then(() => (done = true));
    await vi.waitFor(() => expect(seen).toEqual(["undefined", "store r1"]));
    // A request made while the host stores already carries the new access token.
    void transport.sendAction("state");
    await vi.waitFor(() => expect(seen).toHaveLength(3));
    expect(seen[2]).toBe("Bearer a1");
    expect(done).toBe(false);
    store.resolve("");
    await login;
    expect(done).toBe(true);
  });

  it("keeps the stored token when the refresh fails, and tries afresh next time", async () => {
    const host = fakeHost("r1");
    const server = fakeServer({
      refresh: [json(500, { message: "Down" }), tokens("a2", "r2")],
      state: [json(200, { ok: 1 })],
    });
    const transport = createTransport();
    await expect(transport.sendAction("state")).rejects.toThrow("Down");
    expect(host.token).toBe("r1");
    await expect(transport.sendAction("state")).resolves.toEqual({ ok: 1 });
    expect(server.actions()).toEqual(["refresh", "refresh", "state"]);
  });

  it("fails every waiting action with the refresh's error", async () => {
    fakeHost("r1");
    fakeServer({ refresh: [json(401, { message: "Session ended" })] });
    const transport = createTransport();
    const errors = await Promise.all([failure(transport.sendAction("state")), failure(transport.sendAction("devices"))]);
    expect(errors.map((e) => [e.message, e.status])).toEqual([
      ["Session ended", 401],
      ["Session ended", 401],
    ]);
  });
});

describe("an unchanged workspace", () => {
  const state = (body: unknown) => () => json(200, body);

  it("is the previous state answer itself when the text is the same, and parsed afresh when it is not", async () => {
    fakeHost("r1");
    const first = { tasks: [{ id: 1, title: "A" }] };
    fakeServer({
      refresh: [tokens("a1", "r2")],
      state: [state(first), state(first), state({ tasks: [{ id: 1, title: "B" }] }), state(first)],
      devices: [state({ devices: [] }), state({ devices: [] })],
    });
    const transport = createTransport();
    const answers = [];
    for (let i = 0; i < 4; i++) answers.push(await transport.sendAction("state", { space: 7 }));
    expect(answers[1]).toBe(answers[0]);
    expect(answers[2]).toEqual({ tasks: [{ id: 1, title: "B" }] });
    expect(answers[3]).not.toBe(answers[0]);
    expect(answers[3]).toEqual(first);
    // Only the workspace is kept: other answers are always new objects.
    expect(await transport.sendAction("devices")).not.toBe(await transport.sendAction("devices"));
  });

  it("outlasts a failed answer and ends with a sign-in", async () => {
    fakeHost("r1");
    const body = { tasks: [] };
    fakeServer({
      refresh: [tokens("a1", "r2")],
      login: [tokens("a2", "r3")],
      state: [state(body), () => json(503, body), state(body), state(body)],
    });
    const transport = createTransport();
    const first = await transport.sendAction("state");
    await expect(transport.sendAction("state")).rejects.toMatchObject({ status: 503 });
    const second = await transport.sendAction("state");
    await transport.sendAction("login", { email: "a@b.c" });
    expect(await transport.sendAction("state")).not.toBe(second);
    expect(second).toBe(first);
  });
});

describe("credential-store failures", () => {
  it("fail a refresh with the host's text and no status", async () => {
    const host = fakeHost("r1");
    host.failure = "OS credential store unavailable";
    const server = fakeServer({});
    const error = await failure(createTransport().sendAction("state"));
    expect(error).toBeInstanceOf(Error);
    expect(error).not.toBeInstanceOf(ServiceError);
    expect([error.message, error.status]).toEqual(["OS credential store unavailable", undefined]);
    expect(server.fetch).not.toHaveBeenCalled();
  });

  it("fail a login whose token cannot be stored, with the access token already in place", async () => {
    const host = fakeHost("");
    const server = fakeServer({ login: [tokens("a1", "r1")], state: [json(200, { ok: 1 })] });
    host.failure = "OS credential store unavailable";
    const transport = createTransport();
    await expect(transport.sendAction("login")).rejects.toThrow("OS credential store unavailable");
    await transport.sendAction("state");
    expect(server.sent[1]?.headers.Authorization).toBe("Bearer a1");
  });
});
