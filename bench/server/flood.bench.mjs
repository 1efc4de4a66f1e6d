// One address floods `state` over 60 kept-alive connections while another
// user, from another address, fetches the same workspace (the demo one,
// grown to 1,000 tasks) one request at a time: that user's median latency during the flood against the quiet one,
// with the request limit as shipped and, for reference, turned off. Prints
// figures; asserts nothing.
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { Worker } from 'node:worker_threads';
import { startServer, freshDataDir, seedDemo, signIn } from '../../tests/server/harness.mjs';
import { median, ms, row } from '../row.mjs';
import { growWorkspace } from '../seed.mjs';

const connections = Number(process.env.BENCH_FLOOD_CONNECTIONS ?? 60);
const floodThreads = Number(process.env.BENCH_FLOOD_THREADS ?? 4);
const requests = Number(process.env.BENCH_SECOND_REQUESTS ?? 300);
// The demo workspace grown to a team's size, so that each answer costs what it does in use.
const tasks = Number(process.env.BENCH_TASKS ?? 1000);
const flooder = '127.0.0.1';
const other = '127.0.0.2';

const data = freshDataDir();
seedDemo(data);
let ca; // the server makes its certificate at its first start
let grown = false;

function run(script, workerData) {
  const worker = new Worker(new URL(script, import.meta.url), { workerData });
  return new Promise((resolve, reject) => {
    worker.once('message', resolve);
    worker.once('error', reject);
  });
}

// The second user's latencies for `requests` fetches, one at a time.
const second = (server, who) =>
  run('./state.client.mjs', { port: server.port, ca, access: who.access, space: who.space, headers: {}, requests, next: new SharedArrayBuffer(4), localAddress: other }).then(
    (r) => r.latencies,
  );

async function measure(label, args) {
  const server = await startServer({ data, keep: true, args });
  ca = readFileSync(join(data, 'tls', 'cert.pem'));
  try {
    const sign = async (email) => {
      const access = await signIn(server, email);
      const state = await server.call('state', { space: null }, access);
      return { access, space: state.body.space.id };
    };
    const maya = await sign('maya@example.com');
    const leo = await sign('leo@example.com');
    if (!grown) {
      const me = (await server.call('state', { space: maya.space }, maya.access)).body.me.id;
      growWorkspace(join(data, 'orbilo.db'), { space: maya.space, owner: me, tasks, members: 30 });
      grown = true;
    }
    await second(server, leo); // warms the server's caches for both users' answers
    const quiet = median(await second(server, leo));

    const stop = new SharedArrayBuffer(4);
    const began = performance.now();
    const flood = Array.from({ length: floodThreads }, (_, i) =>
      run('./flood.client.mjs', { port: server.port, ca, access: maya.access, space: maya.space, connections: Math.ceil((connections - i) / floodThreads), stop, localAddress: flooder }),
    );
    // The flood runs a while before the second user starts, so that it is
    // measured at its height and past the burst an address may take at once.
    await new Promise((r) => setTimeout(r, 3000));
    const during = median(await second(server, leo));
    Atomics.store(new Int32Array(stop), 0, 1);
    const counts = {};
    for (const r of await Promise.all(flood)) for (const [k, v] of Object.entries(r.counts)) counts[k] = (counts[k] ?? 0) + v;
    const seconds = (performance.now() - began) / 1000;
    const rates = Object.entries(counts).map(([status, n]) => `${(n / seconds).toFixed(0)}/s ${status}`).join(', ');
    console.log(`${label}: second user's median ${ms(quiet)} quiet, ${ms(during)} during the flood (${(during / quiet).toFixed(2)}×); the flood got ${rates} over ${seconds.toFixed(1)} s`);
    return { quiet, during };
  } finally {
    await server.stop();
  }
}

try {
  const limited = await measure('request limit as shipped', ['--threads', '4']);
  const open = await measure('no request limit (reference)', ['--threads', '4', '--request-rate', '0']);
  // Within 1.5× of the quiet figure, or 5 ms over it when that is more.
  const limit = Math.max(1.5, (limited.quiet + 5) / limited.quiet);
  console.log(`without the limit the same flood made it ${(open.during / open.quiet).toFixed(2)}×`);
  console.log(
    row({
      figure: `server state of another user during a ${connections}-connection flood from one address (median)`,
      now: ms(limited.during),
      reference: `${ms(limited.quiet)} quiet`,
      ratio: limited.during / limited.quiet,
      limit,
      target: `≤ ${limit.toFixed(2)}× (1.5× or +5 ms)`,
    }),
  );
} finally {
  rmSync(data, { recursive: true, force: true });
}
