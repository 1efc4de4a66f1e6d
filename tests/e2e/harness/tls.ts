import { execFileSync } from "node:child_process";
import { createHash, X509Certificate } from "node:crypto";
import { readFileSync } from "node:fs";
import { join } from "node:path";

export interface TestCertificate {
  cert: string;
  key: string;
  /** PEM text, for Node's own HTTPS requests to the server. */
  pem: string;
  /** Base64 SHA-256 of the public key: the one certificate the browser is told to accept. */
  spki: string;
}

/** A self-signed certificate for localhost, made for this run only. */
export function makeCertificate(dir: string): TestCertificate {
  const cert = join(dir, "cert.pem");
  const key = join(dir, "key.pem");
  execFileSync(
    "openssl",
    ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=localhost",
      "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1", "-keyout", key, "-out", cert],
    { stdio: "ignore" },
  );
  const pem = readFileSync(cert, "utf8");
  const publicKey = new X509Certificate(pem).publicKey.export({ type: "spki", format: "der" });
  return { cert, key, pem, spki: createHash("sha256").update(publicKey).digest("base64") };
}
