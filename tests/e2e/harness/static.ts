import { readFile } from "node:fs/promises";
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import { extname, join, normalize, sep } from "node:path";

// The desktop host's headers, so the built client runs under the same rules here:
// its content policy on documents and its content types.
const POLICY =
  "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; font-src 'self' data:; " +
  "connect-src 'self' https: wss:; script-src 'self'";

const TYPES: Readonly<Record<string, string>> = {
  ".html": "text/html",
  ".js": "text/javascript",
  ".css": "text/css",
  ".png": "image/png",
  ".svg": "image/svg+xml",
  ".woff2": "font/woff2",
  // The host has no type of its own for the manifest either.
  ".webmanifest": "text/html",
};

// The type follows the requested path, also when the entry document stands in
// for it; like the host, an unknown extension is taken for a document.
function contentType(extension: string): string {
  if (extension === "") return "application/octet-stream";
  return TYPES[extension.toLowerCase()] ?? "text/html";
}

export interface StaticSite {
  origin: string;
  stop(): Promise<void>;
}

/** Serves a client build; unknown paths get the entry document, as in the host. */
export async function serveClient(dir: string): Promise<StaticSite> {
  const server: Server = createServer(async (request, response) => {
    const path = decodeURIComponent((request.url ?? "/").split(/[?#]/)[0]!);
    const file = normalize(join(dir, path));
    const inside = file.startsWith(dir + sep);
    let body: Buffer;
    let served = file;
    try {
      if (!inside) throw new Error("outside");
      body = await readFile(file);
    } catch {
      served = join(dir, "index.html");
      body = await readFile(served);
    }
    const origin = `http://${request.headers.host}`;
    const headers: Record<string, string> = {
      "Access-Control-Allow-Origin": origin,
      "Content-Type": contentType(extname(path) || extname(served)),
    };
    if (served.endsWith(".html")) headers["Content-Security-Policy"] = POLICY;
    response.writeHead(200, headers).end(body);
  });
  await new Promise<void>((ready) => server.listen(0, "127.0.0.1", ready));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    stop: () => new Promise((done) => server.close(() => done())),
  };
}
