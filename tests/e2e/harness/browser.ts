import { execFileSync } from "node:child_process";
import { chromium, type Browser, type BrowserContext, type BrowserContextOptions, type Page } from "playwright-core";
import { afterAll, afterEach, beforeAll, inject } from "vitest";
import type { AvatarState } from "../tour/screens.mjs";

function chromiumPath(): string {
  const configured = process.env.ORBILO_CHROMIUM;
  if (configured) return configured;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8" }).trim();
    } catch {
      // not on PATH; try the next name
    }
  }
  throw new Error("No chromium on PATH; install it or set ORBILO_CHROMIUM.");
}

/** `extraArgs` are further chromium flags, such as a host mapping that routes the server through a fault proxy. */
export function launchBrowser(extraArgs: string[] = []): Promise<Browser> {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    // Playwright gives every launch a fresh profile folder of its own.
    args: [
      "--disable-gpu",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      // Accept this run's server certificate and no other.
      `--ignore-certificate-errors-spki-list=${inject("spki")}`,
      ...extraArgs,
    ],
    chromiumSandbox: process.getuid?.() !== 0,
  });
}

/**
 * The desktop host's presence flag and bridge, standing in for the real ones:
 * the refresh token lives in this page's memory, so a reload forgets it.
 */
function hostStandIn() {
  let token = "";
  Object.defineProperty(window, "isDesktopHost", { value: true, writable: false, enumerable: false, configurable: false });
  Object.defineProperty(window, "hostBridge", {
    value: {
      invoke(command: string, args: { value?: string | null } = {}) {
        if (command !== "quil_credential") return Promise.reject(`Unknown command ${command}`);
        const value = args.value;
        if (value === undefined || value === null) return Promise.resolve(token);
        if (typeof value !== "string") return Promise.reject("The argument value must be a string or null.");
        token = value;
        return Promise.resolve("");
      },
      // For tests only: what the host would hold in the credential store.
      storedToken: () => token,
    },
  });
}

export interface App {
  context: BrowserContext;
  page: Page;
}

export interface AppOptions extends BrowserContextOptions {
  /** A clock that stands still at this moment (timers still run), from the first script on. */
  fixedTime?: Date;
  /**
   * What the avatar chips show: every person's picture (by default), or initials for good,
   * the avatar module's chunk being refused as a failed load would leave them.
   */
  avatars?: AvatarState;
}

// The avatar module's chunk, named after its source file by the client's build.
const AVATAR_MODULE = "**/assets/avatarModule-*.js";
const avatarStates = new WeakMap<Page, AvatarState>();

/** What the avatar chips of a window show once settled; axe checks wait for that state. */
export function avatarState(page: Page): AvatarState {
  return avatarStates.get(page) ?? "pictures";
}

/** A fresh window on the client: empty storage, no stored token. */
export async function openApp(browser: Browser, { fixedTime, avatars = "pictures", ...options }: AppOptions = {}): Promise<App> {
  const context = await browser.newContext({ viewport: { width: 1360, height: 880 }, ...options });
  if (fixedTime) await context.clock.setFixedTime(fixedTime);
  if (avatars === "initials") await context.route(AVATAR_MODULE, (route) => route.abort());
  await context.addInitScript(hostStandIn);
  const page = await context.newPage();
  avatarStates.set(page, avatars);
  await page.goto(`${inject("webOrigin")}/index.html`);
  return { context, page };
}

/** A unique address per journey, so runs never meet each other's accounts. */
export function uniqueEmail(label: string): string {
  return `${label}-${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 8)}@example.com`;
}

/**
 * One browser for a file's journeys and a fresh window for each journey, closed
 * after it: `open()` gives the window.
 */
export function windowPerJourney(): { open(): Promise<App> } {
  let browser: Browser | undefined;
  let app: App | undefined;
  beforeAll(async () => {
    browser = await launchBrowser();
  });
  afterEach(async () => {
    await app?.context.close();
    app = undefined;
  });
  afterAll(async () => {
    await browser?.close();
  });
  return {
    async open() {
      await app?.context.close();
      app = await openApp(browser!);
      return app;
    },
  };
}
