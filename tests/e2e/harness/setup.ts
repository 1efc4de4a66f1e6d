// Starts what every journey needs, once per run: the client built against a
// real orbilo-server on a free loopback port, served with the host's headers.
import { execFileSync } from "node:child_process";
import { randomBytes } from "node:crypto";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import type { TestProject } from "vitest/node";
import { buildForProduction } from "./build";
import { serverBinary, startServer, type RunningServer } from "./server";
import { serveClient } from "./static";
import { makeCertificate } from "./tls";
import { startStandIn } from "../../git-provider/stand-in.mjs";

const root = resolve(import.meta.dirname, "../../..");

/** A fresh database in the cluster that ORBILO_TEST_POSTGRES names, if it names one. */
function postgresDatabase(): string | undefined {
  const cluster = process.env.ORBILO_TEST_POSTGRES;
  if (!cluster) return undefined;
  const name = `e2e_${randomBytes(6).toString("hex")}`;
  execFileSync("psql", [`${cluster}/postgres`, "-qc", `CREATE DATABASE ${name}`]);
  return `${cluster}/${name}`;
}

export default async function setup(project: TestProject) {
  const binary = serverBinary(root);
  const work = mkdtempSync(join(tmpdir(), "orbilo-e2e-"));
  const tls = makeCertificate(work);
  // Runs side by side each build and serve their own copy of the client.
  const web = join(root, process.env.ORBILO_E2E_WEB ?? "build/e2e-web");

  // The site's address must be known before the server starts, as it is the
  // one origin the server allows; the build is served from there afterwards.
  const site = await serveClient(web);
  // GitHub and GitLab as the server sees them: a local stand-in, never the real services.
  const provider = await startStandIn();
  let server: RunningServer | undefined;
  try {
    server = await startServer(binary, join(work, "data"), tls, site.origin, provider.env, postgresDatabase());
    process.env.VITE_DEVICE_API_ORIGIN = server.origin;
    await buildForProduction({
      configFile: join(root, "apps/web/vite.config.ts"),
      build: { outDir: web, emptyOutDir: true },
      logLevel: "warn",
    });
  } catch (failure) {
    await Promise.all([server?.stop(), site.stop(), provider.stop()]);
    rmSync(work, { recursive: true, force: true });
    throw failure;
  }
  const running = server;

  project.provide("webOrigin", site.origin);
  project.provide("webDir", web);
  project.provide("apiOrigin", running.origin);
  project.provide("apiCertificate", tls.pem);
  project.provide("serverRun", { binary, cert: tls.cert, key: tls.key });
  project.provide("spki", tls.spki);
  project.provide("demo", running.demo);
  project.provide("outbox", join(work, "data", "outbox"));
  project.provide("gitStandIn", { base: provider.base, certificate: provider.certificate });

  return async () => {
    await Promise.all([running.stop(), site.stop(), provider.stop()]);
    rmSync(work, { recursive: true, force: true });
  };
}

declare module "vitest" {
  export interface ProvidedContext {
    webOrigin: string;
    /** The folder the site serves, for journeys that build a page of their own. */
    webDir: string;
    apiOrigin: string;
    apiCertificate: string;
    /** What a journey needs to start a server of its own beside the run's: the binary and the certificate's files. */
    serverRun: { binary: string; cert: string; key: string };
    spki: string;
    demo: { email: string; password: string };
    /** Where the server writes invitation mail. */
    outbox: string;
    /** The stand-in GitHub and GitLab the server talks to. */
    gitStandIn: { base: string; certificate: string };
  }
}
