import { createHmac } from "node:crypto";
import { request } from "node:https";
import { inject } from "vitest";

/** Sends one action to the test's server directly, as a second device would. */
export function callAction(action: string, body: object, access?: string): Promise<Record<string, unknown>> {
  const url = new URL(`/device/${action}`, inject("apiOrigin"));
  const text = JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const req = request(
      url,
      {
        method: "POST",
        ca: inject("apiCertificate"),
        headers: {
          "Content-Type": "application/json",
          Accept: "application/json",
          ...(access ? { Authorization: `Bearer ${access}` } : {}),
        },
      },
      (response) => {
        let data = "";
        response.on("data", (chunk) => (data += chunk));
        response.on("end", () => {
          const answer = data ? (JSON.parse(data) as Record<string, unknown>) : {};
          if ((response.statusCode ?? 500) >= 300) reject(new Error(`${action}: ${response.statusCode} ${data}`));
          else resolve(answer);
        });
      },
    );
    req.on("error", reject);
    req.end(text);
  });
}

function fromBase32(text: string): Buffer {
  const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  let bits = "";
  for (const char of text.replace(/=+$/, "").toUpperCase()) bits += alphabet.indexOf(char).toString(2).padStart(5, "0");
  const bytes = [];
  for (let at = 0; at + 8 <= bits.length; at += 8) bytes.push(parseInt(bits.slice(at, at + 8), 2));
  return Buffer.from(bytes);
}

/** The RFC 6238 code (SHA-1, 6 digits, 30 s) of a base32 secret for the given time step. */
export function totp(secret: string, step: number): string {
  const counter = Buffer.alloc(8);
  counter.writeBigUInt64BE(BigInt(step));
  const mac = createHmac("sha1", fromBase32(secret)).update(counter).digest();
  const offset = mac[mac.length - 1]! & 0x0f;
  const value = (mac.readUInt32BE(offset) & 0x7fffffff) % 1_000_000;
  return value.toString().padStart(6, "0");
}

export function currentStep(): number {
  return Math.floor(Date.now() / 1000 / 30);
}

function fetchText(url: URL, ca: string, method = "GET", body?: object): Promise<{ status: number; text: string }> {
  return new Promise((resolve, reject) => {
    const req = request(url, { method, ca, headers: { "Content-Type": "application/json" } }, (response) => {
      let text = "";
      response.on("data", (chunk) => (text += chunk));
      response.on("end", () => resolve({ status: response.statusCode ?? 0, text }));
    });
    req.on("error", reject);
    req.end(body ? JSON.stringify(body) : undefined);
  });
}

/**
 * Connects a provider to the account's workspace as the web client would: asks
 * for the authorization address, then follows the provider's redirect back.
 */
export async function connectProvider(provider: "github" | "gitlab", space: number, access: string): Promise<void> {
  const { url } = await callAction("connect", { space, provider }, access);
  const state = new URL(url as string).searchParams.get("state") ?? "";
  const callback = new URL(`/api/oauth/${provider}/callback?code=e2e&state=${encodeURIComponent(state)}`, inject("apiOrigin"));
  const answer = await fetchText(callback, inject("apiCertificate"));
  if (answer.status !== 200) throw new Error(`the ${provider} callback answered ${answer.status}: ${answer.text}`);
}

/** Steers the stand-in provider or reads what it received. */
export async function standIn(what: string, body?: object): Promise<unknown> {
  const { base, certificate } = inject("gitStandIn");
  const answer = await fetchText(new URL(`/__stand-in/${what}`, base), certificate, body ? "POST" : "GET", body);
  return JSON.parse(answer.text);
}
