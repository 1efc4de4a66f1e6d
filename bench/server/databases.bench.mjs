// The same server on SQLite and on PostgreSQL, side by side: `state` of a workspace of
// 5,000 tasks and 50 members read afresh by 8 clients at once (nothing kept between
// refreshes, so every answer reads the database), and saves of tasks by 8 clients at
// once, each its own task. PostgreSQL runs in a private cluster on this machine with
// fsync on and commits not waited for, as SQLite in WAL mode with synchronous=NORMAL
// does not wait for the disk at each commit either. Prints figures; asserts nothing.
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { startServer, register, freshDataDir } from '../../tests/server/harness.mjs';
import { saveLoad, stateLoad } from './load.mjs';
import { startCluster } from '../../tests/postgres/cluster.mjs';
import { median, ms, row } from '../row.mjs';
import { growWorkspace } from '../seed.mjs';

const tasks = Number(process.env.BENCH_TASKS ?? 5000);
const members = Number(process.env.BENCH_MEMBERS ?? 50);
const clients = Number(process.env.BENCH_CLIENTS ?? 8);
const requests = Number(process.env.BENCH_REQUESTS ?? 200);
const saves = Number(process.env.BENCH_SAVES ?? 40); // per client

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
    await stateLoad(server.port, ca, owner, { clients, requests }); // warms caches and connections
    const state = await stateLoad(server.port, ca, owner, { clients, requests });
    const save = await saveLoad(server.port, ca, owner, ids, { saves });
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
