// What journeys use: a browser, a fresh app window per journey, accounts.
import type { Browser, Page } from "playwright-core";
import { inject } from "vitest";
import { callAction } from "./api";
import { openApp, uniqueEmail, type App } from "./browser";

export { callAction, connectProvider, currentStep, standIn, totp } from "./api";
export { launchBrowser, openApp, uniqueEmail, windowPerJourney, type App } from "./browser";
export { seriousViolations } from "./axe";

export interface Account {
  email: string;
  password: string;
}

/** The demo workspace's owner, seeded when the run started. */
export function demoAccount(): Account {
  return inject("demo");
}

/** A new account with a workspace of its own, registered directly with the server. */
export async function registerAccount(workspace = "", name = "Test User"): Promise<Account & { access: string }> {
  const account = { email: uniqueEmail("user"), password: "journey-password" };
  const { access } = await callAction("login", { name, workspace, ...account, register: true, device: "e2e" });
  return { ...account, access: access as string };
}

/** Signs in on the sign-in screen the way a user does. */
export async function signIn(page: Page, { email, password }: Account): Promise<void> {
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password").fill(password);
  await page.getByRole("button", { name: "Sign in" }).click();
}

/** A fresh window of the given width, signed in and showing the workspace. */
export async function signedInWindow(browser: Browser, account: Account, width = 1360): Promise<App> {
  const app = await openApp(browser);
  await app.page.setViewportSize({ width, height: 880 });
  await signIn(app.page, account);
  await app.page.getByRole("searchbox", { name: "Search tasks" }).waitFor();
  return app;
}
