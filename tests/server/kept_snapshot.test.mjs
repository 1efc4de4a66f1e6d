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

// Readers who see the same workspace share one kept part, whatever their role; a guest's
// projects or someone's personal tasks make a view of their own. Commits to another
// workspace and token refreshes leave the kept part where it is.
test('readers who see the same share one kept part, and commits elsewhere keep it', async () => {
  const server = await startServer();
  try {
    const owner = await register(server, { workspace: 'Shared' });
    const space = owner.space;
    const project = (await server.call('project', { space, name: 'Web', code: 'WEB', color: '#6958da' }, owner.access)).body.projects[0].id;
    const joined = async (role) => {
      const who = await register(server);
      const code = (await server.call('invite', { space, role }, owner.access)).body.code;
      assert.equal((await server.call('join', { code }, who.access)).status, 200);
      return { ...who, space };
    };
    const member = await joined('member');
    const viewer = await joined('viewer');
    const outsider = await register(server, { workspace: 'Elsewhere' });
    const task = (who, fields) => server.call('task', { space: who.space, id: 0, version: 0, project, title: 'T', description: '', priority: 'Low', status: 'To Do', assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [], ...fields }, who.access);
    assert.equal((await task(owner, {})).status, 200);
    const read = async (who) => {
      const r = await server.raw({ method: 'POST', path: '/device/state', headers: { 'content-type': 'application/json', authorization: `Bearer ${who.access}`, 'accept-encoding': 'br' }, body: JSON.stringify({ space: who.space }), parse: false });
      assert.equal(r.status, 200);
      return JSON.parse(brotliDecompressSync(r.buffer));
    };

    // Every answer of a change is kept too, so the figures are read as what reading adds.
    const kept = async () => (await server.figures()).kept;
    let before = await kept();
    for (const who of [owner, member, viewer]) assert.equal((await read(who)).me.id, who.id);
    let after = await kept();
    assert.ok(after.misses - before.misses <= 1, 'written once at most');
    assert.ok(after.hits - before.hits >= 2, 'owner, member and viewer see the same');
    assert.ok(after.parts - before.parts <= 1);

    // Changes that no snapshot of this workspace shows.
    assert.equal((await task(outsider, { project: null })).status, 200);
    assert.equal((await server.call('refresh', { refresh: member.refresh })).status, 200);
    before = await kept();
    for (const who of [owner, member, viewer]) await read(who);
    after = await kept();
    assert.equal(after.misses, before.misses, 'nothing was written again');
    assert.equal(after.hits, before.hits + 3);

    // A personal task is its creator's alone: their view is their own from now on.
    before = after;
    assert.equal((await task(member, { project: null, title: 'Mine alone' })).status, 200);
    const mine = await read(member);
    const theirs = await read(viewer);
    assert.ok(mine.tasks.some((t) => t.title === 'Mine alone'));
    assert.ok(!theirs.tasks.some((t) => t.title === 'Mine alone'));
    after = await kept();
    assert.equal(after.parts, before.parts + 1, "the member's own view beside the shared one");
  } finally {
    await server.stop();
  }
});
