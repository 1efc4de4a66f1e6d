import { execFile, spawn, type ChildProcess } from "node:child_process";
import { existsSync } from "node:fs";
import { resolve } from "node:path";
import { promisify } from "node:util";
import type { TestCertificate } from "./tls";

const run = promisify(execFile);

/** Start-up takes well under a second; a server that says nothing by then is stuck. */
const START_LIMIT_MS = 20_000;

export interface DemoAccount {
  email: string;
  password: string;
}

export interface RunningServer {
  origin: string;
  demo: DemoAccount;
  stop(): Promise<void>;
}

export function serverBinary(root: string): string {
  const binary = process.env.ORBILO_SERVER ?? resolve(root, "build/server/orbilo-server");
  if (!existsSync(binary)) {
    throw new Error(`orbilo-server not found at ${binary}: build it first (cmake --build build --target orbilo-server) or set ORBILO_SERVER.`);
  }
  return binary;
}

/**
 * Seeds the demo data and starts the server on a free loopback port, on SQLite in
 * `data` or on the PostgreSQL `database` when one is given.
 */
export async function startServer(
  binary: string,
  data: string,
  tls: TestCertificate,
  webOrigin: string,
  env: Record<string, string> = {},
  database?: string,
): Promise<RunningServer> {
  const password = "demo-e2e-password";
  const settings = ["--data", data, ...(database ? ["--database", database] : []), "--demo-password", password];
  const { stdout } = await run(binary, ["seed-demo", ...settings]);
  const owner = /^\s+(\S+@\S+)\s+owner\s*$/m.exec(stdout);
  if (!owner) throw new Error(`seed-demo printed no owner account:\n${stdout}`);

  const child = spawn(
    binary,
    // Every journey registers accounts of its own, all from this one address: more than the
    // 30 an hour that a public server allows one address.
    ["serve", ...settings, "--port", "0", "--tls-cert", tls.cert, "--tls-key", tls.key, "--origins", webOrigin, "--registrations-per-hour", "1000"],
    { stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, ...env } },
  );
  const port = await listeningPort(child).catch(async (failure: unknown) => {
    await stopChild(child);
    throw failure;
  });
  return {
    origin: `https://localhost:${port}`,
    demo: { email: owner[1]!, password },
    stop: () => stopChild(child),
  };
}

function listeningPort(child: ChildProcess): Promise<number> {
  return new Promise((resolvePort, reject) => {
    let output = "";
    let listening = false;
    const timer = setTimeout(() => reject(new Error(`orbilo-server did not start listening:\n${output}`)), START_LIMIT_MS);
    // Both streams are read to the end, so a talkative server never blocks on a full pipe.
    const collect = (chunk: Buffer) => {
      if (listening) return;
      output += chunk.toString();
      const match = /listening on https:\/\/[^:]+:(\d+)/.exec(output);
      if (match) {
        listening = true;
        clearTimeout(timer);
        resolvePort(Number(match[1]));
      }
    };
    child.stdout?.on("data", collect);
    child.stderr?.on("data", collect);
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`orbilo-server exited with ${code} before listening:\n${output}`));
    });
  });
}

export function stopChild(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((done) => {
    child.once("exit", () => done());
    child.kill("SIGTERM");
  });
}
