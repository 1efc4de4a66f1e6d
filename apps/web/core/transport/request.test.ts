import { afterEach, describe, expect, it, vi } from "vitest";
import { failure, fakeHost, fakeServer, json } from "./fakeServer";
import { deviceApiOrigin } from "./origin";
import { createTransport } from "./transport";

afterEach(() => {
  vi.unstubAllGlobals();
  vi.unstubAllEnvs();
});

async function signedIn() {
  fakeHost("r1");
  const server = fakeServer({
    login: [json(200, { access: "a1", refresh: "r1" })],
    comment: [json(200, {})],
    "upload-attachment": [json(200, {})],
  });
  const transport = createTransport();
  await transport.sendAction("login", { email: "a@b.c" });
  return { server, transport };
}

describe("the request", () => {
  it("posts JSON to the action's address with the bearer token and no cookies", async () => {
    const { server, transport } = await signedIn();
    await transport.sendAction("comment", { body: "Hi", task: 4 });
    const request = server.sent[1];
    expect(request?.url).toBe("https://localhost:8443/device/comment");
    expect(request?.init).toMatchObject({ method: "POST", credentials: "omit" });
    // The catalogue's headers only: this server did not say it keeps request ids.
    expect(request?.headers).toEqual({ Accept: "application/json", "Content-Type": "application/json", Authorization: "Bearer a1" });
  });

  it("sends no Authorization header while there is no access token", async () => {
    const { server } = await signedIn();
    expect(server.sent[0]?.headers).toEqual({ Accept: "application/json", "Content-Type": "application/json" });
  });

  it("sends a multipart form as it is, leaving its content type to the web view", async () => {
    const { server, transport } = await signedIn();
    const form = new FormData();
    form.set("task", "4");
    form.set("file", new Blob(["x"]), "a.txt");
    await transport.sendAction("upload-attachment", form);
    const request = server.sent[1];
    expect(request?.body).toBe(form);
    expect(request?.headers).toEqual({ Accept: "application/json", Authorization: "Bearer a1" });
  });

  it("leaves out keys without a value and keeps nulls", async () => {
    const { server, transport } = await signedIn();
    await transport.sendAction("comment", { body: "Hi", task: undefined, space: null, nested: { a: undefined, b: null } });
    expect(server.sent[1]?.body).toBe('{"body":"Hi","space":null,"nested":{"b":null}}');
  });

  it("sends an empty object when no body is given", async () => {
    const { server, transport } = await signedIn();
    await transport.sendAction("comment");
    expect(server.sent[1]?.body).toBe("{}");
  });
});

describe("the device API origin", () => {
  it.each([
    [undefined, "https://localhost:8443"],
    ["", "https://localhost:8443"],
    ["https://api.example.com", "https://api.example.com"],
    ["https://api.example.com/", "https://api.example.com"],
    ["https://api.example.com:9443/", "https://api.example.com:9443"],
  ])("%j is used as %s", (configured, origin) => {
    expect(deviceApiOrigin(configured)).toBe(origin);
  });

  it.each(["http://api.example.com", "api.example.com", "https://", "wss://api.example.com", " https://api.example.com"])(
    "refuses %j with a message for the builder",
    (configured) => {
      expect(() => deviceApiOrigin(configured)).toThrow(/Set VITE_DEVICE_API_ORIGIN to the HTTPS origin/);
    },
  );

  it("is read from the build setting", () => {
    vi.stubEnv("VITE_DEVICE_API_ORIGIN", "https://tasks.example.org/");
    expect(deviceApiOrigin()).toBe("https://tasks.example.org");
  });

  it("fails every request before anything is sent when it is not HTTPS", async () => {
    vi.stubEnv("VITE_DEVICE_API_ORIGIN", "http://tasks.example.org");
    const host = fakeHost("r1");
    const server = fakeServer({});
    const transport = createTransport();
    for (const action of ["login", "state"]) {
      const error = await failure(transport.sendAction(action));
      expect(error).toBeInstanceOf(Error);
      expect(error.message).toMatch(/VITE_DEVICE_API_ORIGIN/);
      expect(error.status).toBeUndefined();
    }
    expect(server.fetch).not.toHaveBeenCalled();
    expect(host.calls).toEqual([]);
  });
});
