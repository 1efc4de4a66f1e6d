import { test } from 'node:test';
import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { brotliDecompressSync } from 'node:zlib';
import { startServer, register, freshDataDir, databaseOf, sql as sqlIn } from './harness.mjs';
import { growWorkspace } from '../../bench/seed.mjs';

// A server that keeps each reader's snapshot between unchanged refreshes and a
// second one on the same database that keeps none: after any change, made through
// either server or straight into the file, every reader of the first must get
// exactly what the second writes afresh.
test('after any change every reader gets the snapshot written afresh, and only their own', async () => {
  const data = freshDataDir();
  // One public address for both, since it is part of the snapshot.
  const url = ['--public-url', 'https://localhost:1'];
  const kept = await startServer({ data, keep: true, args: url });
  const fresh = await startServer({ data, keep: true, args: [...url, '--snapshot-cache-mib', '0'] });
  const sql = (statements) => sqlIn(data, statements);
  try {
    const owner = await register(kept, { name: 'Olga Owner', workspace: 'Kept' });
    const joined = async (server, role) => {
      const who = await register(server, { name: `A ${role}` });
      const code = (await kept.call('invite', { space: owner.space, role }, owner.access)).body.code;
      assert.equal((await server.call('join', { code }, who.access)).status, 200);
      return { ...who, space: owner.space };
    };
    const member = await joined(kept, 'member');
    const viewer = await joined(fresh, 'viewer');
    const readers = { owner, member, viewer };
    growWorkspace(databaseOf(data), { space: owner.space, owner: owner.id, tasks: 300, members: 3 });
    const project = (await kept.call('project', { space: owner.space, name: 'Web', code: 'WEB', color: '#6958da' }, owner.access)).body.projects[0].id;

    const stateOf = async (server, who, packed) => {
      const r = await server.raw({
        method: 'POST',
        path: '/device/state',
        headers: { 'content-type': 'application/json', authorization: `Bearer ${who.access}`, ...(packed ? { 'accept-encoding': 'br' } : {}) },
        body: JSON.stringify({ space: who.space }),
        parse: false,
      });
      assert.equal(r.status, 200);
      return JSON.parse(packed ? brotliDecompressSync(r.buffer) : r.buffer);
    };
    const task = (server, who, fields) =>
      server.call('task', { space: owner.space, id: 0, version: 0, project, title: 'New', description: '', priority: 'Low', status: 'To Do', assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [], ...fields }, who.access);
    const someTask = async () => (await stateOf(fresh, owner)).tasks.find((t) => t.project === project);
    let extra;

    const changes = [
      ['a task saved through this server', () => task(kept, member, { title: 'Made here' })],
      ['a task saved through the other server', () => task(fresh, owner, { title: 'Made there' })],
      ['a task edited', async () => task(kept, owner, { ...(await someTask()), title: 'Edited' })],
      ['a personal task, seen by its creator alone', () => task(kept, member, { project: null, title: 'Mine alone' })],
      ['a comment', async () => kept.call('comment', { space: owner.space, task: (await someTask()).id, body: 'Looks good' }, owner.access)],
      ['a project', () => fresh.call('project', { space: owner.space, name: 'Docs', code: 'DOC', color: '#6958da' }, owner.access)],
      ['a member joining', async () => (extra = await joined(fresh, 'member'))],
      ['a member removed', () => kept.call('remove', { space: owner.space, person: extra.id }, owner.access)],
      ['a profile picture', () => fresh.call('save-avatar', { space: owner.space, seed: 'sunny' }, member.access)],
      ['a name changed in the database', () => sql(`UPDATE users SET name = 'Olga Renamed' WHERE id = ${owner.id};`)],
      ['a role changed in the database', () => sql(`UPDATE memberships SET role = 'member' WHERE "user" = ${viewer.id};`)],
      ['a workspace renamed in the database', () => sql(`UPDATE spaces SET name = 'Renamed' WHERE id = ${owner.space};`)],
      ['a task removed in the database', async () => sql(`DELETE FROM tasks WHERE id = ${(await someTask()).id};`)],
    ];

    // Refreshed twice first, so that what the first server answers is its kept text.
    const refreshed = async () => {
      const seen = {};
      for (const [name, who] of Object.entries(readers)) {
        await stateOf(kept, who);
        seen[name] = await stateOf(kept, who);
      }
      return seen;
    };
    let before = await refreshed();
    for (const [change, make] of changes) {
      const result = await make();
      if (result && 'status' in result) assert.equal(result.status, 200, change);
      const after = {};
      for (const [name, who] of Object.entries(readers)) {
        after[name] = await stateOf(kept, who);
        assert.deepEqual(after[name], await stateOf(fresh, who), `${change}: ${name}`);
        assert.deepEqual(await stateOf(kept, who, true), after[name], `${change}: ${name}, compressed`);
        assert.equal(after[name].me.id, who.id, `${change}: ${name}`);
      }
      assert.ok(Object.keys(readers).some((name) => JSON.stringify(after[name]) !== JSON.stringify(before[name])), `${change} shows`);
      before = await refreshed();
    }
    const titles = (state) => state.tasks.map((t) => t.title);
    assert.ok(titles(before.member).includes('Mine alone'));
    assert.ok(!titles(before.owner).includes('Mine alone'));
  } finally {
    await kept.stop();
    await fresh.stop();
    rmSync(data, { recursive: true, force: true });
  }
});
