import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { SignIn } from "./SignIn";

// The screen reaches the server only through the transport; the test stands in for it there.
const { send } = vi.hoisted(() => ({ send: vi.fn() }));
vi.mock("../../core/transport", async (original) => ({
  ...(await original<typeof import("../../core/transport")>()),
  sendAction: send,
}));
const { ServiceError } = await vi.importActual<typeof import("../../core/transport")>("../../core/transport");
// Rejections are made when a request is sent, so none is left unhandled.
const fail = (failure: Error) => send.mockImplementation(() => Promise.reject(failure));
const failOnce = (failure: Error) => send.mockImplementationOnce(() => Promise.reject(failure));
const VERIFY = "Enter a fresh authenticator code or your recovery code.";

function renderSignIn() {
  const ready = vi.fn();
  const user = userEvent.setup();
  render(<SignIn ready={ready} />);
  return { ready, user };
}

const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
const button = (name: string) => screen.getByRole("button", { name });

async function signIn(user: ReturnType<typeof userEvent.setup>, email = "ada@example.com", password = "secret") {
  await user.type(field("Email"), email);
  await user.type(field("Password"), password);
  await user.click(button("Sign in"));
}

beforeEach(() => {
  send.mockReset();
});
afterEach(cleanup);

describe("signing in", () => {
  it("sends login with the fields, register false and the device name, then calls ready", async () => {
    send.mockResolvedValue({ access: "a", refresh: "r" });
    const { ready, user } = renderSignIn();
    expect(screen.getByRole("heading", { name: "Welcome back" })).toBeTruthy();
    await signIn(user, "ada@example.com", "x");
    expect(send).toHaveBeenCalledWith("login", {
      email: "ada@example.com",
      password: "x",
      register: false,
      device: "Orbilo native",
    });
    expect(ready).toHaveBeenCalledOnce();
  });

  it.each([
    ["a malformed e-mail", "ada", "secret"],
    ["an empty password", "ada@example.com", ""],
  ])("is blocked by validation with %s", async (_case, email, password) => {
    const { user } = renderSignIn();
    await user.type(field("Email"), email);
    if (password) await user.type(field("Password"), password);
    await user.click(button("Sign in"));
    expect(send).not.toHaveBeenCalled();
  });

  it("disables both buttons while the request runs and ignores another submit", async () => {
    let finish = () => {};
    send.mockReturnValue(new Promise((resolve) => (finish = () => resolve({ access: "a", refresh: "r" }))));
    const { user } = renderSignIn();
    await signIn(user);
    expect(button("Sign in").hasAttribute("disabled")).toBe(true);
    expect(button("New here? Create an account").hasAttribute("disabled")).toBe(true);
    await user.type(field("Password"), "{Enter}");
    expect(send).toHaveBeenCalledOnce();
    finish();
  });

  it("shows the server's message and keeps what was typed", async () => {
    fail(new ServiceError("Wrong e-mail or password.", 401));
    const { ready, user } = renderSignIn();
    await signIn(user);
    expect((await screen.findByRole("alert")).textContent).toBe("Wrong e-mail or password.");
    expect(field("Email").value).toBe("ada@example.com");
    expect(ready).not.toHaveBeenCalled();
  });

  it('falls back to "Unable to sign in." for a failure without a message', async () => {
    fail(new Error(""));
    const { user } = renderSignIn();
    await signIn(user);
    expect((await screen.findByRole("alert")).textContent).toBe("Unable to sign in.");
  });
});

describe("the verification step", () => {
  it.each([
    ["code verification_required", new ServiceError("Any text", 422, "verification_required"), true],
    ["the exact message", new ServiceError(VERIFY, 422, "other"), true],
    ["neither", new ServiceError("Too many attempts.", 422, "throttled"), false],
  ])("a 422 with %s asks for the code: %s", async (_case, failure, asks) => {
    fail(failure);
    const { user } = renderSignIn();
    await signIn(user);
    if (asks) {
      expect(await screen.findByLabelText("Verification code")).toBeTruthy();
      expect(button("Verify and sign in")).toBeTruthy();
      expect(screen.queryByRole("alert")).toBeNull();
    } else {
      expect((await screen.findByRole("alert")).textContent).toBe("Too many attempts.");
      expect(screen.queryByLabelText("Verification code")).toBeNull();
    }
  });

  it("sends the code, blocks an empty one, and shows a further 422 as an error", async () => {
    fail(new ServiceError(VERIFY, 422, "verification_required"));
    const { user } = renderSignIn();
    await signIn(user);
    await user.click(await screen.findByRole("button", { name: "Verify and sign in" }));
    expect(send).toHaveBeenCalledOnce();
    await user.type(field("Verification code"), "123456");
    await user.click(button("Verify and sign in"));
    expect(send).toHaveBeenLastCalledWith("login", {
      email: "ada@example.com",
      password: "secret",
      otp: "123456",
      register: false,
      device: "Orbilo native",
    });
    expect((await screen.findByRole("alert")).textContent).toBe(VERIFY);
    expect(field("Verification code")).toBeTruthy();
  });

  it.each(["Email", "Password"])("editing %s leaves the code step and clears the error", async (label) => {
    failOnce(new ServiceError(VERIFY, 422, "verification_required"));
    failOnce(new ServiceError("That code has expired.", 422));
    const { user } = renderSignIn();
    await signIn(user);
    await user.type(await screen.findByLabelText("Verification code"), "000000");
    await user.click(button("Verify and sign in"));
    await screen.findByRole("alert");
    await user.type(field(label), "x");
    expect(screen.queryByLabelText("Verification code")).toBeNull();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(button("Sign in")).toBeTruthy();
  });
});

describe("registering", () => {
  it("shows the register form and sends name, workspace, email, password", async () => {
    send.mockResolvedValue({ access: "a", refresh: "r" });
    const { ready, user } = renderSignIn();
    await user.click(button("New here? Create an account"));
    expect(screen.getByRole("heading", { name: "Create your workspace" })).toBeTruthy();
    expect(field("Password").placeholder).toBe("At least 6 characters");
    expect(field("Password").autocomplete).toBe("new-password");
    await user.type(field("Your name"), "Ada Park");
    await user.type(field("Email"), "ada@example.com");
    await user.type(field("Password"), "secret");
    await user.click(button("Create account"));
    const [action, body] = send.mock.calls[0]!;
    expect(action).toBe("login");
    expect(Object.entries(body as object)).toEqual([
      ["name", "Ada Park"],
      ["workspace", ""],
      ["email", "ada@example.com"],
      ["password", "secret"],
      ["register", true],
      ["device", "Orbilo native"],
    ]);
    expect(ready).toHaveBeenCalledOnce();
  });

  it("refuses a 5-character password and a workspace name past 70 characters", async () => {
    const { user } = renderSignIn();
    await user.click(button("New here? Create an account"));
    await user.type(field("Your name"), "Ada");
    await user.type(field("Workspace name"), "w".repeat(75));
    expect(field("Workspace name").value).toHaveLength(70);
    await user.type(field("Email"), "ada@example.com");
    await user.type(field("Password"), "12345");
    await user.click(button("Create account"));
    expect(send).not.toHaveBeenCalled();
  });

  it("never takes a 422 for the code step", async () => {
    fail(new ServiceError(VERIFY, 422, "verification_required"));
    const { user } = renderSignIn();
    await user.click(button("New here? Create an account"));
    await user.type(field("Your name"), "Ada");
    await user.type(field("Email"), "ada@example.com");
    await user.type(field("Password"), "secret");
    await user.click(button("Create account"));
    expect((await screen.findByRole("alert")).textContent).toBe(VERIFY);
    expect(screen.queryByLabelText("Verification code")).toBeNull();
  });

  it("switching mode and back clears the error and leaves the code step", async () => {
    fail(new ServiceError(VERIFY, 422, "verification_required"));
    const { user } = renderSignIn();
    await signIn(user);
    await screen.findByLabelText("Verification code");
    fail(new ServiceError("Nope.", 400));
    await user.type(field("Verification code"), "1");
    await user.click(button("Verify and sign in"));
    await screen.findByRole("alert");
    await user.click(button("New here? Create an account"));
    await user.click(button("Already registered? Sign in"));
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.queryByLabelText("Verification code")).toBeNull();
    expect(button("Sign in")).toBeTruthy();
  });
});
