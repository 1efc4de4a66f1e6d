// The same server on SQLite and on PostgreSQL, side by side: `state` of a workspace of
// 5,000 tasks and 50 members read afresh by 8 clients at once (nothing kept between
// refreshes, so every answer reads the database), and saves of tasks by 8 clients at
// once, each its own task. PostgreSQL runs in a private cluster on this machine with
// fsync on and commits not waited for, as SQLite in WAL mode with synchronous=NORMAL
// does not wait for the disk at each commit either. Prints figures; asserts nothing.
import { readFileSync, rmSync } from 'node:fs';
import { Agent } from 'node:https';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { Worker } from 'node:worker_threads';
import { startServer, register, freshDataDir, send } from '../../tests/server/harness.mjs';
import { startCluster } from '../../tests/postgres/cluster.mjs';
import { median, ms, row } from '../row.mjs';
import { growWorkspace } from '../seed.mjs';

const tasks = Number(process.env.BENCH_TASKS ?? 5000);
const members = Number(process.env.BENCH_MEMBERS ?? 50);
const clients = Number(process.env.BENCH_CLIENTS ?? 8);
const requests = Number(process.env.BENCH_REQUESTS ?? 200);
const saves = Number(process.env.BENCH_SAVES ?? 40); // per client

// `clients` threads fetching `state` until `requests` answers came back: latencies and seconds.
async function stateLoad(server, ca, who) {
  const next = new SharedArrayBuffer(4);
  const began = performance.now();
  const results = await Promise.all(
    Array.from({ length: clients }, () => {
      const worker = new Worker(new URL('./state.client.mjs', import.meta.url), {
        workerData: { port: server.port, ca, access: who.access, space: who.space, headers: {}, requests, next },
      });
      return new Promise((resolve, reject) => {
        worker.once('message', resolve);
        worker.once('error', reject);
      });
    }),
  );
  return { latencies: results.flatMap((r) => r.latencies), seconds: (performance.now() - began) / 1000 };
}

// `clients` loops at once, each saving its own task `saves` times over one kept-alive connection.
async function saveLoad(server, ca, who, ids) {
  const began = performance.now();
  const latencies = [];
  await Promise.all(
    ids.map(async (id, client) => {
      const agent = new Agent({ keepAlive: true, maxSockets: 1 });
      for (let version = 1; version <= saves; version++) {
        const body = JSON.stringify({ space: who.space, id, version, title: `Task of client ${client}, edit ${version}`, priority: 'Low', status: version % 2 ? 'In Progress' : 'To Do' });
        const started = performance.now();
        const r = await send(server.port, ca, { method: 'POST', path: '/device/task', headers: { 'content-type': 'application/json', authorization: `Bearer ${who.access}` }, body, agent, parse: false });
        if (r.status !== 200) throw new Error(`task answered ${r.status}: ${r.buffer}`);
        latencies.push(performance.now() - started);
      }
      agent.destroy();
    }),
  );
  return { latencies, seconds: (performance.now() - began) / 1000 };
}

async function measure(name, database) {
  const data = freshDataDir();
  // Without the request limit: the clients share one address, and the figures are the server's own work.
  const server = await startServer({ data, database, args: ['--threads', String(clients), '--snapshot-cache-mib', '0', '--request-rate', '0'] });
  try {
    const owner = await register(server, { workspace: 'Benchmark' });
    growWorkspace(database ?? join(data, 'orbilo.db'), { space: owner.space, owner: owner.id, tasks, members });
    const ca = readFileSync(join(data, 'tls', 'cert.pem'));
    const ids = [];
    for (let i = 0; i < clients; i++) {
      const made = await server.call('task', { space: owner.space, id: 0, version: 0, title: `Task of client ${i}`, priority: 'Low', status: 'To Do' }, owner.access);
      ids.push(made.body.savedTaskId);
    }
    await stateLoad(server, ca, owner); // warms caches and connections
    const state = await stateLoad(server, ca, owner);
    const save = await saveLoad(server, ca, owner, ids);
    const figures = {
      state: median(state.latencies),
      statePerSecond: state.latencies.length / state.seconds,
      save: median(save.latencies),
      savesPerSecond: save.latencies.length / save.seconds,
    };
    console.log(`${name}: state median ${ms(figures.state)}, ${figures.statePerSecond.toFixed(1)} answers/s; save median ${ms(figures.save)}, ${figures.savesPerSecond.toFixed(1)} saves/s`);
    return figures;
  } finally {
    await server.stop();
    rmSync(data, { recursive: true, force: true });
  }
}

const cluster = await startCluster({ durable: true, settings: ['-c synchronous_commit=off', '-c shared_buffers=128MB'] });
try {
  const sqlite = await measure('SQLite', undefined);
  const postgres = await measure('PostgreSQL', cluster.createDatabase());
  const scale = `${tasks.toLocaleString('en-US')} tasks / ${members} members, ${clients} clients`;
  console.log(
    [
      row({ figure: `server state on PostgreSQL against SQLite, ${scale}, nothing kept (median)`, now: ms(postgres.state), reference: `${ms(sqlite.state)} on SQLite`, ratio: postgres.state / sqlite.state, limit: 2 }),
      row({ figure: `server task save on PostgreSQL against SQLite, ${clients} clients (median)`, now: ms(postgres.save), reference: `${ms(sqlite.save)} on SQLite`, ratio: postgres.save / sqlite.save, limit: 2 }),
      row({ figure: `server saves per second on PostgreSQL against SQLite, ${clients} clients`, now: `${postgres.savesPerSecond.toFixed(0)}/s`, reference: `${sqlite.savesPerSecond.toFixed(0)}/s on SQLite`, ratio: sqlite.savesPerSecond / postgres.savesPerSecond, limit: 2, target: '≤ 2× (SQLite/PostgreSQL)' }),
    ].join('\n'),
  );
} finally {
  cluster.stop();
}
