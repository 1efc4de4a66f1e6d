// Prints the port kept in the given file when it is free now, else a free one (kept for next time).
import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";

const file = process.argv[2];

function tryListen(port) {
  return new Promise((resolve) => {
    const server = createServer();
    server.once("error", () => resolve(null));
    server.listen(port, "127.0.0.1", () => {
      const { port: bound } = server.address();
      server.close(() => resolve(bound));
    });
  });
}

const kept = existsSync(file) ? Number(readFileSync(file, "utf8")) : 0;
const port = (kept > 0 && (await tryListen(kept))) || (await tryListen(0));
writeFileSync(file, String(port));
console.log(port);
