import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { startServer, register, freshDataDir, onPostgres, sql as sqlIn } from './harness.mjs';

const newTask = (space, project, title) => ({
  space, id: 0, version: 0, project, title, description: '', priority: 'Medium', status: 'To Do',
  assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [],
});

// Resolves once `ready()` holds, checking after every acknowledged write.
function until(ready) {
  let wake;
  const reached = new Promise((res) => (wake = res));
  return { reached, check: () => ready() && wake() };
}

test('kill -9 during writes, uploads and deletions loses no acknowledged write and leaves no stray file', async () => {
  const data = freshDataDir();
  let server = await startServer({ data, keep: true });
  try {
    const owner = await register(server);
    const project = (await server.call('project', { space: owner.space, name: 'Crash', code: 'CRS', color: '#6958da' }, owner.access)).body.projects[0].id;
    const holder = (await server.call('task', newTask(owner.space, project, 'Holds files'), owner.access)).body.savedTaskId;

    const savedTitles = [];
    const uploaded = new Set();  // names of acknowledged uploads (ids are reused after a deletion)
    const removed = new Set();   // names whose deletion was acknowledged
    const removing = new Set();  // deletion sent, no answer yet: the kill may come before or after its commit
    let stopped = false;
    const enough = until(() => savedTitles.length >= 40 && uploaded.size >= 4 && removed.size >= 2);

    const writer = async (n) => {
      for (let i = 0; !stopped; i++) {
        const title = `burst ${n}-${i}`;
        try {
          const r = await server.call('task', newTask(owner.space, project, title), owner.access);
          if (r.status === 200) savedTitles.push(title);
        } catch {
          return;  // the connection died with the server
        }
        enough.check();
      }
    };
    const uploader = async (n) => {
      for (let i = 0; !stopped; i++) {
        try {
          const name = `part-${n}-${i}.bin`;
          const up = await server.upload('upload-attachment', { space: String(owner.space), task: String(holder), file: { name, data: Buffer.alloc(256 * 1024, i) } }, owner.access);
          if (up.status !== 200) continue;
          const att = up.body.tasks.find((t) => t.id === holder).attachments.find((a) => a.name === name);
          uploaded.add(name);
          if (i % 2 === 1) {
            removing.add(name);
            const del = await server.call('delete-attachment', { space: owner.space, task: holder, attachment: att.id }, owner.access);
            removing.delete(name);
            if (del.status === 200) removed.add(name);
          }
        } catch {
          return;
        }
        enough.check();
      }
    };

    const running = [writer(1), writer(2), writer(3), uploader(1), uploader(2)];
    await enough.reached;
    server.proc.kill('SIGKILL');
    stopped = true;
    await Promise.all(running);
    await new Promise((r) => (server.proc.exitCode !== null || server.proc.signalCode ? r() : server.proc.once('exit', r)));

    server = await startServer({ data, keep: true });
    const state = (await server.call('state', { space: owner.space }, owner.access)).body;
    const titles = new Set(state.tasks.map((t) => t.title));
    for (const title of savedTitles) assert.ok(titles.has(title), `acknowledged task ${title} is missing`);
    const attachments = new Set(state.tasks.find((t) => t.id === holder).attachments.map((a) => a.name));
    for (const name of uploaded)
      if (!removing.has(name)) assert.equal(attachments.has(name), !removed.has(name), `attachment ${name} ${removed.has(name) ? 'came back' : 'is missing'}`);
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
