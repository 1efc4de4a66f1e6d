import { test } from 'node:test';
import assert from 'node:assert/strict';
import { brotliDecompressSync } from 'node:zlib';
import { startServer, register, databaseOf, sql } from './harness.mjs';
import { growWorkspace } from '../../bench/seed.mjs';

const newTask = (server, who, title) =>
  server.call('task', { space: who.space, id: 0, version: 0, project: null, title, description: '', priority: 'Low', status: 'To Do', assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [] }, who.access);

const stateOf = (server, who, headers = {}) =>
  server.raw({
    method: 'POST',
    path: '/device/state',
    headers: { 'content-type': 'application/json', authorization: `Bearer ${who.access}`, ...headers },
    body: JSON.stringify({ space: who.space }),
    parse: false,
  });

test('the snapshot goes out Brotli-compressed only to clients that take it, with the same content', async () => {
  const server = await startServer();
  try {
    const owner = await register(server, { workspace: 'Packed' });
    for (let i = 0; i < 20; i++) assert.equal((await newTask(server, owner, `Task ${i}`)).status, 200);
    const plain = await stateOf(server, owner);
    assert.equal(plain.headers['content-encoding'], undefined);
    for (const header of ['gzip, deflate, br', 'br;q=1']) {
      const packed = await stateOf(server, owner, { 'accept-encoding': header });
      assert.equal(packed.headers['content-encoding'], 'br', header);
      assert.match(packed.headers.vary, /Accept-Encoding/);
      assert.ok(packed.buffer.length * 3 < plain.buffer.length, 'compressed several times');
      assert.deepEqual(JSON.parse(brotliDecompressSync(packed.buffer)), JSON.parse(plain.buffer));
    }
    const refused = await stateOf(server, owner, { 'accept-encoding': 'gzip, br;q=0' });
    assert.equal(refused.headers['content-encoding'], undefined);
  } finally {
    await server.stop();
  }
});

test('a compressed snapshot is always the one just written for its reader', async () => {
  const server = await startServer();
  try {
    const owner = await register(server, { workspace: 'Remembered' });
    const member = await register(server);
    const code = (await server.call('invite', { space: owner.space, role: 'member' }, owner.access)).body.code;
    assert.equal((await server.call('join', { code }, member.access)).status, 200);
    member.space = owner.space;
    // Large enough for the server to keep its compressed form.
    growWorkspace(databaseOf(server.data), { space: owner.space, owner: owner.id, tasks: 600, members: 5 });
    const own = await newTask(server, owner, 'Only the owner sees this');
    assert.equal(own.status, 200);
    const packed = async (who) => {
      const r = await stateOf(server, who, { 'accept-encoding': 'br, gzip' });
      assert.equal(r.headers['content-encoding'], 'br');
      return JSON.parse(brotliDecompressSync(r.buffer));
    };
    const plain = async (who) => JSON.parse((await stateOf(server, who)).buffer);
    const titles = (state) => state.tasks.map((t) => t.title);

    for (let round = 0; round < 2; round++) {
      for (const who of [owner, member]) assert.deepEqual(await packed(who), await plain(who));
    }
    assert.ok(titles(await packed(owner)).includes('Only the owner sees this'));
    assert.ok(!titles(await packed(member)).includes('Only the owner sees this'));
    assert.equal((await packed(member)).me.id, member.id);

    const before = await packed(owner);
    const task = before.tasks.find((t) => t.project !== null);
    const saved = await server.call('task', { ...task, space: owner.space, title: 'Renamed task' }, owner.access);
    assert.equal(saved.status, 200);
    for (const who of [owner, member]) {
      const after = await packed(who);
      assert.equal(after.tasks.find((t) => t.id === task.id).title, 'Renamed task');
      assert.deepEqual(after, await plain(who));
    }
  } finally {
    await server.stop();
  }
});

test('the snapshot keeps every comment and the newest activity notes, newest first', async () => {
  const server = await startServer();
  try {
    const owner = await register(server, { workspace: 'Busy' });
    const made = await newTask(server, owner, 'Old task');
    assert.equal(made.status, 200);
    const task = made.body.savedTaskId;
    // Years of notes straight into the database, with one early comment among them.
    sql(server.data, `BEGIN;
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200)
          INSERT INTO feed(space, task, kind, author, body, created_at)
          SELECT ${owner.space}, ${task}, 'updated', ${owner.id}, 'note ' || i, '2020-01-01T00:' || substr(CAST(100 + i / 60 AS TEXT), 2) || ':' || substr(CAST(100 + i % 60 AS TEXT), 2) || 'Z' FROM n;
        INSERT INTO feed(space, task, kind, author, body, created_at)
          VALUES (${owner.space}, ${task}, 'comment', ${owner.id}, 'the first comment', '2019-01-01T00:00:00Z');
        COMMIT;`);
    const { feed } = JSON.parse((await stateOf(server, owner)).buffer);
    assert.ok(feed.some((e) => e.body === 'the first comment'));
    const notes = feed.filter((e) => e.kind !== 'comment');
    assert.equal(notes.length, 500);
    assert.ok(notes.some((e) => e.body === 'note 1200'));
    assert.ok(!notes.some((e) => e.body === 'note 1'));
    const times = feed.map((e) => e.created_at);
    assert.deepEqual(times, [...times].sort().reverse());
  } finally {
    await server.stop();
  }
});
