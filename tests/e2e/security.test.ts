// Two-factor sign-in and devices against the real server, with codes computed here from
// the key the dialog shows. The dialog's steps are photographed into test-results/security/.
import { mkdirSync } from "node:fs";
import { resolve } from "node:path";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { callAction, currentStep, registerAccount, seriousViolations, signIn, totp, windowPerJourney, type Account } from "./harness";

const folder = resolve(import.meta.dirname, "../../test-results/security");
mkdirSync(folder, { recursive: true });
const windows = windowPerJourney();

const dialog = (page: Page) => page.getByRole("dialog");
const workspaceShown = (page: Page) => page.getByRole("searchbox", { name: "Search tasks" }).waitFor();
const storedToken = (page: Page) => page.evaluate(() => (window as unknown as { hostBridge: { storedToken(): string } }).hostBridge.storedToken());

async function signedIn(account: Account, width = 1360): Promise<Page> {
  const { page } = await windows.open();
  await page.setViewportSize({ width, height: 880 });
  await signIn(page, account);
  await workspaceShown(page);
  return page;
}

async function openSecurity(page: Page) {
  // In a narrow window the sidebar is an overlay, opened through Menu.
  if (page.viewportSize()!.width < 1120) await page.getByRole("button", { name: "Menu" }).click();
  await page.getByRole("button", { name: /^Profile:/ }).click();
  await dialog(page).getByRole("button", { name: "Security and devices" }).click();
  await dialog(page).getByRole("heading", { name: "Mobile and desktop sessions" }).waitFor();
}

/**
 * Codes work once and within one step of the server's clock: the next code after
 * `used`, waiting (on the clock) until the server takes it. Never the last step's:
 * a slow window can reach the server after it went stale.
 */
async function codeAfter(secret: string, used: number): Promise<{ code: string; step: number }> {
  const step = Math.max(used + 1, currentStep());
  while (step > currentStep() + 1) await new Promise((done) => setTimeout(done, 250));
  return { code: totp(secret, step), step };
}

async function signOut(page: Page) {
  await page.getByRole("button", { name: /^Profile:/ }).click();
  await dialog(page).getByRole("button", { name: "Sign out", exact: true }).click();
  await page.getByRole("heading", { name: "Welcome back" }).waitFor();
}

/** Turns two-factor sign-in on through the server directly; the codes used so far end at the returned step. */
async function enableDirectly(account: Account & { access: string }) {
  const setup = await callAction("security", { password: account.password, step: "setup" }, account.access);
  const secret = setup.secret as string;
  const { code, step } = await codeAfter(secret, 0);
  const confirmed = await callAction("security", { password: account.password, otp: code, proof: setup.proof, step: "confirm" }, account.access);
  return { secret, step, backup: confirmed.backup as string };
}

describe("two-factor sign-in", () => {
  it("is set up with a code from the shown key, asked for at the next sign-in, and disabled again", async () => {
    const account = await registerAccount("Vault");
    const page = await signedIn(account);
    await openSecurity(page);
    const box = dialog(page);
    await box.getByRole("heading", { name: "Authenticator app · Off" }).waitFor();
    await box.getByLabel("Current password").fill(account.password);
    await box.getByRole("button", { name: "Set up two-factor authentication" }).click();

    // Shown in groups of four; the key itself has no spaces.
    const shown = await box.getByRole("textbox", { name: "Setup key" }).inputValue();
    expect(shown).toMatch(/^[A-Z2-7]{4}( [A-Z2-7]{4}){7}$/);
    const secret = shown.replaceAll(" ", "");
    await box.getByRole("img", { name: "QR code of the setup key" }).waitFor();
    expect(await box.getByLabel("Current password").inputValue()).toBe(account.password);
    let used = await codeAfter(secret, 0);
    await box.getByLabel("Authenticator code").fill(used.code);
    await box.getByRole("button", { name: "Confirm setup" }).click();

    const recovery = await box.getByLabel("Recovery code").inputValue();
    expect(recovery).toMatch(/^[A-Z2-7]{4}(-[A-Z2-7]{4}){3}$/);
    const notice = page.getByText("Security updated");
    await notice.waitFor();
    // Light text on the notice's dark box, not the page's ink.
    expect(await notice.evaluate((text) => getComputedStyle(text).color)).toBe("rgb(245, 244, 251)");
    await box.getByRole("heading", { name: "Authenticator app · Enabled" }).waitFor();
    await page.keyboard.press("Escape");

    await signOut(page);
    expect(await storedToken(page)).toBe("");
    await signIn(page, account);
    used = await codeAfter(secret, used.step);
    await page.getByLabel("Verification code").fill(used.code);
    await page.getByRole("button", { name: "Verify and sign in" }).click();
    await workspaceShown(page);

    await openSecurity(page);
    await box.getByRole("heading", { name: "Authenticator app · Enabled" }).waitFor();
    await box.getByLabel("Current password").fill(account.password);
    // The code that signed in is spent: the server says so, and the panel stays.
    await box.getByLabel("Authenticator code").fill(used.code);
    await box.getByRole("button", { name: "Disable two-factor authentication" }).click();
    await box.getByRole("alert").waitFor();
    used = await codeAfter(secret, used.step);
    await box.getByLabel("Authenticator code").fill(used.code);
    await box.getByRole("button", { name: "Disable two-factor authentication" }).click();
    await box.getByRole("heading", { name: "Authenticator app · Off" }).waitFor();
    await box.getByRole("button", { name: "Set up two-factor authentication" }).waitFor();
    expect(((await callAction("state", { space: null }, account.access)).me as { mfa: boolean }).mfa).toBe(false);
  });

  it("takes the recovery code once at sign-in", async () => {
    const account = await registerAccount("Spare Key");
    const { backup } = await enableDirectly(account);

    const { page } = await windows.open();
    await signIn(page, account);
    await page.getByLabel("Verification code").fill(backup);
    await page.getByRole("button", { name: "Verify and sign in" }).click();
    await workspaceShown(page);
    // The recovery code turned two-factor sign-in off.
    await openSecurity(page);
    await dialog(page).getByRole("heading", { name: "Authenticator app · Off" }).waitFor();
    await page.keyboard.press("Escape");

    // With two-factor sign-in on again, the old recovery code is refused.
    await enableDirectly(account);
    await signOut(page);
    await signIn(page, account);
    await page.getByLabel("Verification code").fill(backup);
    await page.getByRole("button", { name: "Verify and sign in" }).click();
    const alert = page.getByRole("alert");
    await alert.waitFor();
    expect(await alert.textContent()).toBe("Enter a fresh authenticator code or your recovery code.");
    expect(await page.getByRole("button", { name: "My account" }).count()).toBe(0);
  });
});

describe("devices", () => {
  it("revokes another device, whose next refresh is refused", async () => {
    const account = await registerAccount("Two Screens");
    const phone = await callAction("login", { email: account.email, password: account.password, device: "Pixel phone" });
    const page = await signedIn(account);
    await openSecurity(page);
    const box = dialog(page);
    const revoke = box.getByRole("button", { name: /^Revoke Pixel phone, last token issued \d{4}-\d{2}-\d{2} \d{2}:\d{2} UTC$/ });
    await revoke.click();
    await revoke.waitFor({ state: "detached" });
    await box.getByText("Orbilo native").waitFor();
    await expect(callAction("refresh", { refresh: phone.refresh })).rejects.toThrow(/^refresh: 401/);
  });

  it("signs out all devices: this one shows the sign-in screen, the others' refresh is refused", async () => {
    const account = await registerAccount("Everywhere");
    const phone = await callAction("login", { email: account.email, password: account.password, device: "Pixel phone" });
    const page = await signedIn(account);
    await page.getByRole("button", { name: /^Profile:/ }).click();
    await dialog(page).getByRole("button", { name: "Sign out all devices" }).click();
    await page.getByRole("heading", { name: "Welcome back" }).waitFor();
    expect(await storedToken(page)).toBe("");
    await expect(callAction("refresh", { refresh: phone.refresh })).rejects.toThrow(/^refresh: 401/);
  });
});

describe.each([1360, 560])("the Security dialog at %i px", (width) => {
  it("is whole, legible and accessible with the set-up key and with the recovery code", async () => {
    const account = await registerAccount("Look Around");
    await callAction("login", { email: account.email, password: account.password, device: "Pixel phone" });
    const page = await signedIn(account, width);
    await openSecurity(page);
    const box = dialog(page);
    await box.getByText("Pixel phone").waitFor();
    await box.getByLabel("Current password").fill(account.password);
    await box.getByRole("button", { name: "Set up two-factor authentication" }).click();
    const secret = (await box.getByRole("textbox", { name: "Setup key" }).inputValue()).replaceAll(" ", "");

    const look = async (name: string) => {
      await page.screenshot({ path: resolve(folder, `${name}-${width}.png`) });
      const bounds = (await box.boundingBox())!;
      expect(bounds.x).toBeGreaterThanOrEqual(0);
      expect(bounds.x + bounds.width).toBeLessThanOrEqual(width);
      expect(await seriousViolations(page)).toEqual([]);
    };
    await look("setup");
    await box.getByLabel("Authenticator code").fill((await codeAfter(secret, 0)).code);
    await box.getByRole("button", { name: "Confirm setup" }).click();
    await box.getByLabel("Recovery code").waitFor();
    await box.getByRole("heading", { name: "Authenticator app · Enabled" }).waitFor();
    await look("recovery");
  });
});
