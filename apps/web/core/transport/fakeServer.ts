// Test doubles at the network boundary: a scripted device API behind a stubbed
// `fetch`, and a credential store behind a stubbed host bridge.
import { vi } from "vitest";

export interface Sent {
  url: string;
  action: string;
  headers: Record<string, string>;
  body: BodyInit | null | undefined;
  json: unknown;
  init: RequestInit;
}

export type Reply = Response | (() => Response | Promise<Response>);
type Script = Record<string, Reply[]>;

export function json(status: number, body: unknown, headers: Record<string, string> = {}): Response {
  return new Response(JSON.stringify(body), { status, headers: { "Content-Type": "application/json", ...headers } });
}

/** The header with which our server says that it keeps request ids. */
export const KEEPS_REQUEST_IDS = { "Orbilo-Features": "request-id" };

export function text(status: number, body: string): Response {
  return new Response(body, { status });
}

/** Answers each action with its next scripted reply; a request with none left fails the test. */
export function fakeServer(script: Script) {
  const sent: Sent[] = [];
  const fetch = vi.fn(async (input: RequestInfo | URL, init: RequestInit = {}) => {
    const url = String(input);
    const action = url.slice(url.lastIndexOf("/") + 1);
    const body = init.body;
    sent.push({
      url,
      action,
      headers: { ...(init.headers as Record<string, string>) },
      body,
      json: typeof body === "string" ? JSON.parse(body) : undefined,
      init,
    });
    const reply = script[action]?.shift();
    if (!reply) throw new Error(`unexpected request: ${action}`);
    return typeof reply === "function" ? reply() : reply;
  });
  vi.stubGlobal("fetch", fetch);
  return { sent, fetch, actions: () => sent.map((s) => s.action) };
}

/** A host whose credential command keeps one token, and can be made to fail. */
export function fakeHost(stored = "") {
  const store = { token: stored, failure: undefined as string | undefined, calls: [] as unknown[] };
  vi.stubGlobal("isDesktopHost", true);
  vi.stubGlobal("hostBridge", {
    invoke: vi.fn(async (command: string, args: { value?: string | null }) => {
      store.calls.push(args.value);
      if (command !== "quil_credential") throw "unknown command";
      if (store.failure !== undefined) throw store.failure;
      if (args.value === null || args.value === undefined) return store.token;
      store.token = args.value;
      return "";
    }),
  });
  return store;
}

export function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

/** The error a promise fails with; a promise that succeeds fails the test. */
export async function failure(promise: Promise<unknown>): Promise<Error & { status?: number; code?: string }> {
  try {
    await promise;
  } catch (error) {
    return error as Error;
  }
  throw new Error("expected a failure");
}
