// Serves a client build on a free loopback port for Chromium; unknown paths get the
// entry document, as in the host.
import { readFile } from "node:fs/promises";
import { createServer } from "node:http";
import { extname, join, normalize, sep } from "node:path";

const TYPES = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".svg": "image/svg+xml", ".png": "image/png", ".woff2": "font/woff2" };

export async function serveFolder(dir) {
  const server = createServer(async (request, response) => {
    const wanted = normalize(join(dir, decodeURIComponent(new URL(request.url, "http://x").pathname)));
    const file = wanted.startsWith(dir + sep) && extname(wanted) ? wanted : join(dir, "index.html");
    const body = await readFile(file).catch(() => null);
    if (!body) return response.writeHead(404).end();
    response.writeHead(200, { "content-type": TYPES[extname(file)] ?? "application/octet-stream" }).end(body);
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  return {
    origin: `http://127.0.0.1:${server.address().port}`,
    stop: () => new Promise((done) => (server.closeAllConnections(), server.close(done))),
  };
}
