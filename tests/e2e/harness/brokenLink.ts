// A file's browser that reaches the server only through the loopback proxy that breaks
// the link (harness/faultProxy.ts): after each journey the link passes again and the
// journey's window is closed.
import type { Browser } from "playwright-core";
import { afterAll, afterEach, beforeAll, inject } from "vitest";
import { launchBrowser, openApp, type App, type AppOptions } from "./browser";
import { startFaultProxy, type FaultProxy } from "./faultProxy";

export function brokenLink() {
  let proxy: FaultProxy;
  let browser: Browser;
  let app: App | undefined;

  beforeAll(async () => {
    const server = new URL(inject("apiOrigin"));
    proxy = await startFaultProxy({ host: "127.0.0.1", port: Number(server.port) });
    // The client was built for the server's address; this browser reaches it through the proxy.
    browser = await launchBrowser([`--host-resolver-rules=MAP localhost:${server.port} 127.0.0.1:${proxy.port}`]);
  }, 120_000);

  afterEach(async () => {
    proxy.set({ kind: "pass" });
    await app?.context.close();
    app = undefined;
  });

  afterAll(async () => {
    await browser?.close();
    await proxy?.close();
  });

  return {
    get proxy() {
      return proxy;
    },
    /** The journey's window, closed after it. */
    async open(options?: AppOptions): Promise<App> {
      app = await openApp(browser, options);
      return app;
    },
  };
}
