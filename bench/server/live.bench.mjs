// Memory per idle live connection: BENCH_LIVE_SOCKETS (15,000) WebSockets over TLS, each
// subscribed to its workspace's channel and then left idle, held against this server and
// against the server before this work (BASELINE_SERVER_BIN) in turn; the figure is the
// growth of the server's resident memory divided by the sockets. Each side needs a
// descriptor per socket: run.sh holds fewer when the open-file limit is lower. Prints
// figures and its table row.
import { readFileSync } from 'node:fs';
import { Agent } from 'node:https';
import { join } from 'node:path';
import { WebSocket } from 'ws';
import { register, startServer } from '../../tests/server/harness.mjs';
import { row } from '../row.mjs';

const SOCKETS = Number(process.env.BENCH_LIVE_SOCKETS ?? 15000);
// Sockets opening at once: enough to be quick, few enough that the handshakes'
// passing buffers are no part of the figure.
const OPENING = 100;
const TARGET_KIB = 32;
const kib = (n) => `${n.toFixed(1)} KiB`;

// Resident and private-dirty memory of a process, in KiB.
function memory(pid) {
  const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(text)?.[1] ?? 0);
  return { rss: field('Rss'), dirty: field('Private_Dirty') };
}

async function held(program) {
  const server = await startServer({
    program,
    args: ['--live-max-connections', String(SOCKETS + 100), '--live-max-per-peer', String(SOCKETS + 100), '--max-connections-per-peer', String(OPENING * 4), '--request-rate', '0', '--threads', '4'],
  });
  const sockets = [];
  // The channel signatures come over a few kept connections, as a client's would.
  const agent = new Agent({ keepAlive: true, maxSockets: 8 });
  try {
    const owner = await register(server, { workspace: 'Live' });
    const ca = readFileSync(join(server.data, 'tls', 'cert.pem'));
    const channel = `private-quil.${owner.space}`;
    const open = () =>
      new Promise((resolve, reject) => {
        const ws = new WebSocket(`wss://localhost:${server.port}/app/orbilo?protocol=7`, { ca, servername: 'localhost', perMessageDeflate: false });
        sockets.push(ws);
        ws.on('error', reject);
        ws.on('message', async (raw) => {
          const m = JSON.parse(String(raw));
          if (m.event === 'pusher:connection_established') {
            const body = JSON.stringify({ space: owner.space, socket_id: JSON.parse(m.data).socket_id, channel_name: channel });
            const auth = await server.raw({ method: 'POST', path: '/device/channel', headers: { 'content-type': 'application/json', authorization: `Bearer ${owner.access}` }, body, agent });
            if (auth.status !== 200) return reject(new Error(`channel answered ${auth.status}`));
            ws.send(JSON.stringify({ event: 'pusher:subscribe', data: { channel, auth: auth.body.auth } }));
          } else if (m.event === 'pusher_internal:subscription_succeeded') resolve();
        });
      });
    await Promise.all(Array.from({ length: OPENING }, open));
    // The server's own start-up (threads, caches, the first connections) is not the sockets'.
    await new Promise((r) => setTimeout(r, 1000));
    const before = memory(server.proc.pid);
    let opened = OPENING;
    while (opened < SOCKETS) {
      const batch = Math.min(OPENING, SOCKETS - opened);
      await Promise.all(Array.from({ length: batch }, open));
      opened += batch;
    }
    await new Promise((r) => setTimeout(r, 2000));
    const after = memory(server.proc.pid);
    const count = SOCKETS - OPENING;
    return { rss: (after.rss - before.rss) / count, dirty: (after.dirty - before.dirty) / count, total: after.rss };
  } finally {
    agent.destroy();
    for (const ws of sockets) ws.terminate();
    await server.stop();
  }
}

const now = await held(undefined);
console.log(`live: ${SOCKETS.toLocaleString('en-US')} idle subscribed sockets, ${kib(now.rss)} resident (${kib(now.dirty)} private dirty) each; the server at ${(now.total / 1024).toFixed(0)} MiB`);
let reference = `${TARGET_KIB} KiB (target)`;
if (process.env.BASELINE_SERVER_BIN) {
  const before = await held(process.env.BASELINE_SERVER_BIN);
  console.log(`live, the server before this work: ${kib(before.rss)} resident (${kib(before.dirty)} private dirty) each`);
  reference = `${kib(before.rss)} before this work`;
}
console.log(row({ figure: `memory per idle live (WSS) connection, ${SOCKETS.toLocaleString('en-US')} held (resident growth)`, now: kib(now.rss), reference, ratio: now.rss / TARGET_KIB, limit: 1, target: `≤ ${TARGET_KIB} KiB` }));
