import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { startServer, register, freshDataDir, onPostgres, sql as sqlIn } from './harness.mjs';
import { newTask, startBurst, until } from './burst.mjs';

test('kill -9 during writes, uploads and deletions loses no acknowledged write and leaves no stray file', async () => {
  const data = freshDataDir();
  let server = await startServer({ data, keep: true });
  try {
    const owner = await register(server);
    const project = (await server.call('project', { space: owner.space, name: 'Crash', code: 'CRS', color: '#6958da' }, owner.access)).body.projects[0].id;
    const holder = (await server.call('task', newTask(owner.space, project, 'Holds files'), owner.access)).body.savedTaskId;

    const burst = startBurst(server, { who: owner, project, holder }, { acknowledged: () => enough.check() });
    const enough = until(() => burst.saved.length >= 40 && burst.uploaded.size >= 4 && burst.removed.size >= 2);
    await enough.reached;
    server.proc.kill('SIGKILL');
    await burst.stop();
    await new Promise((r) => (server.proc.exitCode !== null || server.proc.signalCode ? r() : server.proc.once('exit', r)));

    server = await startServer({ data, keep: true });
    burst.assertKept((await server.call('state', { space: owner.space }, owner.access)).body);
    await server.stop();

    // Every stored file has its row and every row its file.
    const sql = (q) => sqlIn(data, `${q};`).trim();
    const named = sql("SELECT file FROM attachments UNION SELECT avatar_file FROM users WHERE avatar_file IS NOT NULL").split('\n').filter(Boolean).sort();
    assert.deepEqual(readdirSync(join(data, 'files')).sort(), named);
    // PostgreSQL checks its own pages; the file is the server's only on SQLite.
    if (!onPostgres) assert.equal(sql('PRAGMA integrity_check'), 'ok');
  } finally {
    await server.stop();
    rmSync(data, { recursive: true, force: true });
  }
});
