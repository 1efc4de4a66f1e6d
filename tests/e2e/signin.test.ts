import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import {
  callAction,
  currentStep,
  demoAccount,
  launchBrowser,
  openApp,
  registerAccount,
  signIn,
  totp,
  uniqueEmail,
  type App,
} from "./harness";

let browser: Browser;
let app: App | undefined;

beforeAll(async () => {
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
});

async function freshApp(): Promise<Page> {
  await app?.context.close();
  app = await openApp(browser);
  return app.page;
}

describe("signing in", () => {
  it("registers a new account and lands in its workspace, then signs out", async () => {
    const page = await freshApp();
    await page.getByRole("heading", { name: "Welcome back" }).waitFor();
    await page.getByRole("button", { name: "New here? Create an account" }).click();
    await page.getByLabel("Your name").fill("Rosa Vale");
    await page.getByLabel("Workspace name").fill("Rosa's Studio");
    await page.getByLabel("Email").fill(uniqueEmail("rosa"));
    await page.getByLabel("Password").fill("correct-horse");
    await page.getByRole("button", { name: "Create account" }).click();
    await page.getByRole("navigation", { name: "Workspace navigation" }).getByRole("button", { name: "Rosa's Studio" }).waitFor();

    await page.getByRole("button", { name: "My account" }).click();
    await page.getByRole("button", { name: "Sign out", exact: true }).click();
    await page.getByRole("heading", { name: "Welcome back" }).waitFor();
    expect(await page.evaluate(() => localStorage.getItem("cq-space"))).toBeNull();
  });

  it("signs in to the demo account", async () => {
    const page = await freshApp();
    await signIn(page, demoAccount());
    await page.getByRole("navigation", { name: "Workspace navigation" }).getByRole("button", { name: "Orbilo Demo" }).waitFor();
  });

  it("shows the server's message for a wrong password", async () => {
    const page = await freshApp();
    await signIn(page, { email: demoAccount().email, password: "not-the-password" });
    const alert = page.getByRole("alert");
    await alert.waitFor();
    expect(await alert.textContent()).toBe("The email address or password is not correct.");
    expect(await page.getByLabel("Email").inputValue()).toBe(demoAccount().email);
  });

  it("asks for the authenticator code of a two-factor account", async () => {
    const { email, password, access } = await registerAccount();
    const setup = await callAction("security", { password, step: "setup" }, access);
    const secret = setup.secret as string;
    // Each code is taken once: confirm with this step's code, sign in with the next one.
    const step = currentStep();
    await callAction("security", { password, otp: totp(secret, step), proof: setup.proof, step: "confirm" }, access);

    const page = await freshApp();
    await signIn(page, { email, password });
    await page.getByLabel("Verification code").fill(totp(secret, step + 1));
    await page.getByRole("button", { name: "Verify and sign in" }).click();
    await page.getByRole("button", { name: "My account" }).waitFor();
  });
});
