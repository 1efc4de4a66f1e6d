// Measures the `state` action for a workspace of 5,000 tasks and 50 members:
// median and 95th-percentile latency and answers per second with 8 clients
// fetching at once. Prints figures; asserts nothing.
import { execFileSync } from 'node:child_process';
import { brotliDecompressSync } from 'node:zlib';
import { Agent } from 'node:https';
import { rmSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { startServer, register, freshDataDir } from '../../tests/server/harness.mjs';

const tasks = Number(process.env.BENCH_TASKS ?? 5000);
const members = Number(process.env.BENCH_MEMBERS ?? 50);
const clients = Number(process.env.BENCH_CLIENTS ?? 8);
const requests = Number(process.env.BENCH_REQUESTS ?? 400);

const data = freshDataDir();
const server = await startServer({ data, keep: true, args: ['--threads', String(clients)] });
try {
  const owner = await register(server, { workspace: 'Benchmark' });
  // Bulk rows go straight into the database: saving 5,000 tasks one by one
  // would measure the writes, not the snapshot.
  const sql = `
    BEGIN;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${members - 1})
      INSERT INTO users(email, name, password_hash, created_at)
      SELECT 'member' || i || '@bench.example', 'Member ' || i, 'x', '2026-01-01T00:00:00Z' FROM n;
    INSERT INTO memberships(space, user, role, joined_at)
      SELECT ${owner.space}, id, CASE WHEN id % 10 = 0 THEN 'viewer' ELSE 'member' END, '2026-01-01T00:00:00Z'
      FROM users WHERE email LIKE '%@bench.example';
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8)
      INSERT INTO projects(space, name, code, color, created_at)
      SELECT ${owner.space}, 'Project ' || i, 'P' || i, '#6958da', '2026-01-01T00:00:00Z' FROM n;
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${tasks})
      INSERT INTO tasks(space, project, creator, title, description, description_html, priority, status,
                        start_date, due, tag, checks, version, created_at, updated_at)
      SELECT ${owner.space}, (SELECT min(id) FROM projects WHERE space = ${owner.space}) + i % 8, ${owner.id},
             'Task number ' || i, 'Plain description of task ' || i, '<p>Rich <b>description</b> ' || i || '</p>',
             CASE i % 3 WHEN 0 THEN 'High' WHEN 1 THEN 'Medium' ELSE 'Low' END,
             CASE i % 6 WHEN 0 THEN 'Backlog' WHEN 1 THEN 'To Do' WHEN 2 THEN 'In Progress'
                        WHEN 3 THEN 'In Review' WHEN 4 THEN 'Blocked' ELSE 'Done' END,
             '2026-03-01', '2026-03-15', 'Design',
             '[{"text":"First step","done":true},{"text":"Second step","done":false}]', 1,
             '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z' FROM n;
    INSERT INTO task_assignees(task, user, position)
      SELECT t.id, ${owner.id} + t.id % ${members}, 0 FROM tasks t;
    INSERT INTO feed(space, task, kind, author, body, created_at)
      SELECT space, id, 'created', creator, 'created this task', created_at FROM tasks;
    INSERT INTO feed(space, task, kind, author, body, created_at)
      SELECT space, id, 'comment', creator, 'A comment on task ' || id, updated_at FROM tasks WHERE id % 4 = 0;
    COMMIT;`;
  execFileSync('sqlite3', [join(data, 'orbilo.db')], { input: sql });

  // Each client keeps its connection, as the app's web view does.
  const agent = new Agent({ keepAlive: true, maxSockets: clients });
  // Only the first answer is decoded: the figures are the server's, not the
  // benchmark's own JSON parsing.
  const call = (parse = false) =>
    new Promise((resolve, reject) => {
      const started = performance.now();
      server
        .raw({ method: 'POST', path: '/device/state', headers: { 'content-type': 'application/json', authorization: `Bearer ${owner.access}` }, body: JSON.stringify({ space: owner.space }), agent, parse })
        .then((r) => (r.status === 200 ? resolve({ ms: performance.now() - started, bytes: r.buffer.length, tasks: r.body?.tasks.length }) : reject(new Error(`state answered ${r.status}`))), reject);
    });
  const warm = await call(true);
  let next = 0;
  const latencies = [];
  const began = performance.now();
  await Promise.all(
    Array.from({ length: clients }, async () => {
      while (next++ < requests) latencies.push((await call()).ms);
    }),
  );
  const seconds = (performance.now() - began) / 1000;
  latencies.sort((a, b) => a - b);
  const at = (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))];
  console.log(`state: ${warm.tasks} tasks, ${members} members, ${(warm.bytes / 1024).toFixed(0)} KiB per answer`);
  console.log(`clients ${clients}, answers ${latencies.length} in ${seconds.toFixed(2)} s`);
  console.log(`median latency ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms`);
  console.log(`answers per second ${(latencies.length / seconds).toFixed(1)}`);
  agent.destroy();

  // The same snapshot as the web view takes it: Brotli-compressed on the wire.
  const packed = await server.raw({ method: 'POST', path: '/device/state', headers: { 'content-type': 'application/json', authorization: `Bearer ${owner.access}`, 'accept-encoding': 'br' }, body: JSON.stringify({ space: owner.space }), parse: false });
  console.log(`compressed answer ${(packed.buffer.length / 1024).toFixed(0)} KiB (${packed.headers['content-encoding']}), ${(brotliDecompressSync(packed.buffer).length / 1024).toFixed(0)} KiB unpacked`);

  if (process.env.BENCH_SNAPSHOT_BIN)
    process.stdout.write(execFileSync(process.env.BENCH_SNAPSHOT_BIN, [join(data, 'orbilo.db'), String(owner.space), String(owner.id)], { encoding: 'utf8' }));
} finally {
  await server.stop();
  rmSync(data, { recursive: true, force: true });
}
