// What one writer at a time gives for free must hold when many run at once
// (PostgreSQL): the same request sent from many devices at the same moment.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, register } from './harness.mjs';

// Enough server threads and requests that several transactions overlap.
const threads = 8;
const racers = 16;

let server;
before(async () => {
  server = await startServer({ args: ['--threads', String(threads), '--registrations-per-hour', '1000'] });
});
after(() => server?.stop());

const statuses = (answers) => answers.map((a) => a.status).sort();

test('an invitation code redeemed by many people at once lets exactly one in', async () => {
  for (let round = 0; round < 3; round++) {
    const owner = await register(server, { workspace: `Race ${round}` });
    const people = [];
    for (let i = 0; i < racers; i++) people.push(await register(server));
    const code = (await server.call('invite', { space: owner.space, role: 'member' }, owner.access)).body.code;
    const answers = await Promise.all(people.map((p) => server.call('join', { code }, p.access)));
    assert.deepEqual(statuses(answers), [200, ...Array(racers - 1).fill(422)], JSON.stringify(answers.map((a) => a.body.message)));
    for (const refused of answers.filter((a) => a.status === 422))
      assert.equal(refused.body.message, 'This invitation code has already been used. Ask the workspace owner for a new one.');
    const members = (await server.call('state', { space: owner.space }, owner.access)).body.members;
    assert.equal(members.length, 2, 'the owner and the one who got in');
  }
});

test('a refresh token sent by many requests at once rotates once, and the reuse ends the session', async () => {
  for (let round = 0; round < 3; round++) {
    const user = await register(server);
    const answers = await Promise.all(Array.from({ length: racers }, () => server.call('refresh', { refresh: user.refresh })));
    assert.deepEqual(statuses(answers), [200, ...Array(racers - 1).fill(401)]);
    // The token handed out once is gone with the session its reuse ended.
    const rotated = answers.find((a) => a.status === 200).body;
    assert.equal((await server.call('refresh', { refresh: rotated.refresh })).status, 401);
    assert.equal((await server.call('state', { space: user.space }, rotated.access)).status, 401);
  }
});

test('changes to one task from many devices at once keep one version each, the rest refused as stale', async () => {
  const owner = await register(server, { workspace: 'Edits' });
  const task = { space: owner.space, id: 0, version: 0, project: null, title: 'Edited everywhere', priority: 'Low', status: 'To Do' };
  const made = await server.call('task', task, owner.access);
  const id = made.body.savedTaskId;
  const answers = await Promise.all(
    Array.from({ length: racers }, (_, i) => server.call('task', { ...task, id, version: 1, title: `Edit ${i}` }, owner.access)),
  );
  assert.deepEqual(statuses(answers), [200, ...Array(racers - 1).fill(409)]);
  const saved = (await server.call('state', { space: owner.space }, owner.access)).body.tasks.find((t) => t.id === id);
  assert.equal(saved.version, 2);
  assert.equal(saved.title, answers.find((a) => a.status === 200).body.tasks.find((t) => t.id === id).title);
});
