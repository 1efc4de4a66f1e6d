// One, two and three servers on one PostgreSQL database behind HAProxy (as the
// tests start them): answers per second of `state` and of task saves through
// the balancer, each beside one server's in the same run, and how long a change
// saved through one server takes to reach a live client of another.
//
// Every server reads the database for every answer (no snapshot kept), the
// workspace holds realistic varied tasks, and the clients keep one connection
// each, so the balancer spreads them over the servers. PostgreSQL keeps fsync
// on and does not wait for each commit, as in bench/server/databases.bench.mjs.
// The machine's other work moves the figures: the ratios are taken within one
// run. Prints figures; asserts nothing.
import { performance } from 'node:perf_hooks';
import { register } from '../../tests/server/harness.mjs';
import { perSecond, saveLoad, stateLoad } from './load.mjs';
import { startCluster } from '../../tests/postgres/cluster.mjs';
import { startInstances } from '../../tests/instances/instances.mjs';
import { LiveSocket } from '../../tests/instances/live-client.mjs';
import { median, ms, row } from '../row.mjs';
import { growWorkspace } from '../seed.mjs';

const tasks = Number(process.env.BENCH_TASKS ?? 1000);
const members = Number(process.env.BENCH_MEMBERS ?? 30);
const clients = Number(process.env.BENCH_CLIENTS ?? 12);
const requests = Number(process.env.BENCH_REQUESTS ?? 600);
const saves = Number(process.env.BENCH_SAVES ?? 40); // per client
const threads = Number(process.env.BENCH_THREADS ?? 4); // per server
const samples = Number(process.env.BENCH_LIVE_SAMPLES ?? 60);

// Saved through the first server, heard on a socket of the second: from the
// save's request to the event.
async function liveLatency(group, who) {
  const [a, b] = group.servers;
  const socket = new LiveSocket(b.port, b.ca);
  await socket.subscribe(a, who.access, who.space);
  const times = [];
  for (let i = 0; i < samples; i++) {
    const heard = socket.changed(who.space);
    const started = performance.now();
    const saved = a.call('task', { space: who.space, id: 0, version: 0, title: `Live ${i}`, priority: 'Low', status: 'To Do' }, who.access);
    await heard;
    times.push(performance.now() - started);
    if ((await saved).status !== 200) throw new Error('the save was refused');
  }
  socket.close();
  times.sort((x, y) => x - y);
  return { median: median(times), p95: times[Math.floor(times.length * 0.95)], max: times.at(-1) };
}

async function measure(cluster, count) {
  const group = await startInstances(count, { cluster, args: ['--threads', String(threads), '--snapshot-cache-mib', '0', '--request-rate', '0'] });
  try {
    const ca = group.servers[0].ca;
    const owner = await register(group.through, { workspace: 'Benchmark' });
    growWorkspace(group.database, { space: owner.space, owner: owner.id, tasks, members });
    const ids = [];
    for (let i = 0; i < clients; i++)
      ids.push((await group.through.call('task', { space: owner.space, id: 0, version: 0, title: `Task of client ${i}`, priority: 'Low', status: 'To Do' }, owner.access)).body.savedTaskId);
    await stateLoad(group.balancer.port, ca, owner, { clients, requests }); // warms caches and connections
    const figures = {
      state: perSecond(await stateLoad(group.balancer.port, ca, owner, { clients, requests })),
      saves: perSecond(await saveLoad(group.balancer.port, ca, owner, ids, { saves })),
      live: count >= 2 ? await liveLatency(group, owner) : null,
    };
    console.log(`${count} server${count > 1 ? 's' : ''}: ${figures.state.toFixed(1)} state answers/s, ${figures.saves.toFixed(1)} saves/s`);
    if (figures.live) console.log(`  a change through one server heard on another: median ${ms(figures.live.median)}, 95th ${ms(figures.live.p95)}, longest ${ms(figures.live.max)}`);
    return figures;
  } finally {
    await group.stop();
  }
}

const cluster = await startCluster({ durable: true, settings: ['-c synchronous_commit=off', '-c shared_buffers=128MB'] });
try {
  const scale = `${tasks.toLocaleString('en-US')} tasks / ${members} members, ${clients} clients through HAProxy`;
  const one = await measure(cluster, 1);
  const lines = [];
  let live;
  for (const count of [2, 3]) {
    const more = await measure(cluster, count);
    live ??= more.live;
    lines.push(
      row({ figure: `state answers/s, ${count} servers against 1, ${scale}`, now: `${more.state.toFixed(0)}/s`, reference: `${one.state.toFixed(0)}/s on 1`, ratio: one.state / more.state, limit: 1, target: '≤ 1× (time per answer against one server)' }),
      row({ figure: `task saves/s, ${count} servers against 1, ${clients} clients through HAProxy`, now: `${more.saves.toFixed(0)}/s`, reference: `${one.saves.toFixed(0)}/s on 1`, ratio: one.saves / more.saves, limit: 1.25, target: '≤ 1.25× (time per save; one database writes them all)' }),
    );
    console.log(`  ${count} servers: state ×${(more.state / one.state).toFixed(2)}, saves ×${(more.saves / one.saves).toFixed(2)} of one server's`);
  }
  lines.push(row({ figure: 'a change saved through one server reaches a live client of another (95th percentile)', now: ms(live.p95), reference: '200 ms', ratio: live.p95 / 200, limit: 1, target: '≤ 200 ms' }));
  console.log(lines.join('\n'));
} finally {
  cluster.stop();
}
