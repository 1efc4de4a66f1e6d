// Three servers on one PostgreSQL database and one data folder, behind HAProxy:
// one live channel across them, one set of keys.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { binary, register, totp } from '../server/harness.mjs';
import { startInstances } from './instances.mjs';
import { LiveSocket } from './live-client.mjs';

let group;
before(async () => {
  group = await startInstances(3);
});
after(async () => group?.stop());

const newTask = (space, title) => ({ space, id: 0, version: 0, title, priority: 'Medium', status: 'To Do' });
const open = [];
const socketOn = (server) => {
  const s = new LiveSocket(server.port, server.ca);
  open.push(s);
  return s;
};
after(() => open.forEach((s) => s.close()));

test('a change saved through one server reaches the sockets on every server, and any server accepts any server\'s token', { timeout: 60000 }, async () => {
  const [a, b, c] = group.servers;
  const owner = await register(a, { workspace: 'Across' });
  for (const server of group.servers) assert.equal((await server.call('state', { space: owner.space }, owner.access)).status, 200);

  // Each socket's channel is signed by another server than the one it is open on.
  const sockets = [socketOn(a), socketOn(b), socketOn(c)];
  for (const [i, socket] of sockets.entries()) {
    const signed = await socket.subscribe(group.servers[(i + 1) % 3], owner.access, owner.space);
    assert.equal(signed.status, 200);
  }
  let changed = sockets.map((s) => s.changed(owner.space));
  assert.equal((await b.call('task', newTask(owner.space, 'Saved through B'), owner.access)).status, 200);
  await Promise.all(changed);

  // Through the balancer too: sockets it spread over the servers, a change it handed to one of them.
  const spread = [0, 1, 2].map(() => socketOn({ port: group.balancer.port, ca: a.ca }));
  for (const socket of spread) assert.equal((await socket.subscribe(group.through, owner.access, owner.space)).status, 200);
  changed = [...sockets, ...spread].map((s) => s.changed(owner.space));
  assert.equal((await group.through.call('task', newTask(owner.space, 'Saved through the balancer'), owner.access)).status, 200);
  await Promise.all(changed);
  // One event per change on each socket, not one per server.
  for (const socket of sockets) assert.equal(socket.events.filter((m) => m.event === 'changed').length, 2);
});

test('a snapshot one server keeps is never answered after a change through another', async () => {
  const [a, b] = group.servers;
  const owner = await register(a, { workspace: 'Kept' });
  const titles = async () => (await b.call('state', { space: owner.space }, owner.access)).body.tasks.map((t) => t.title);
  // Asked twice, so the second answer is B's kept part.
  await titles();
  assert.deepEqual(await titles(), []);
  for (const title of ['first', 'second']) {
    assert.equal((await a.call('task', newTask(owner.space, title), owner.access)).status, 200);
    assert.ok((await titles()).includes(title), `B answers the change made through A (${title})`);
  }
});

test('ending someone\'s access closes their sockets on every server', { timeout: 60000 }, async (t) => {
  const [a, b, c] = group.servers;
  const cases = [
    {
      what: 'removed from the workspace',
      code: 4200,
      end: (owner, member) => c.call('remove', { space: owner.space, person: member.id }, owner.access),
    },
    {
      what: 'signed out everywhere',
      code: 4009,
      end: (owner, member) => c.call('logout', { all: true }, member.access),
    },
  ];
  for (const row of cases)
    await t.test(row.what, async () => {
      const owner = await register(a, { workspace: row.what });
      const invite = await a.call('invite', { space: owner.space, role: 'member' }, owner.access);
      const member = await register(b);
      const joined = await b.call('join', { code: invite.body.code }, member.access);
      assert.equal(joined.status, 200, JSON.stringify(joined.body));
      const theirs = [socketOn(a), socketOn(b)];
      for (const socket of theirs) assert.equal((await socket.subscribe(c, member.access, owner.space)).status, 200);
      const ownersOwn = socketOn(b);
      await ownersOwn.subscribe(a, owner.access, owner.space);

      assert.equal((await row.end(owner, member)).status, 200);
      assert.deepEqual(await Promise.all(theirs.map((s) => s.closed)), [row.code, row.code]);
      // The owner's socket stays and still hears the workspace.
      const changed = ownersOwn.changed(owner.space);
      await a.call('task', newTask(owner.space, 'After'), owner.access);
      await changed;
      if (row.code === 4200) {
        const again = socketOn(a);
        assert.equal((await again.subscribe(b, member.access, owner.space)).status, 403);
      }
    });
});

test('rotating the server key while the servers run keeps everyone signed in, two-factor included', { timeout: 60000 }, async () => {
  const [a, b, c] = group.servers;
  const before = await register(a, { workspace: 'Keys' });
  const setup = await a.call('security', { password: before.password, step: 'setup' }, before.access);
  const confirmed = await b.call('security', { password: before.password, otp: totp(setup.body.secret), proof: setup.body.proof, step: 'confirm' }, before.access);
  assert.equal(confirmed.status, 200, JSON.stringify(confirmed.body));
  const sealed = group.sql('SELECT mfa_secret FROM users WHERE email = ' + `'${before.email}'`).trim();

  const out = execFileSync(binary, ['rotate-key', '--data', group.data, '--database', group.database], { encoding: 'utf8' });
  assert.match(out, /a new server key signs from now on/);
  assert.equal(group.sql("SELECT count(*) FROM server_keys WHERE purpose = 'server'").trim(), '2');
  assert.notEqual(group.sql(`SELECT mfa_secret FROM users WHERE email = '${before.email}'`).trim(), sealed, 'sealed again');

  // The token signed before the rotation, and one signed after it, are good everywhere. The
  // code is the next step's: the set-up used this one, and a server accepts one step either side.
  const after = await c.call('login', { email: before.email, password: before.password, otp: totp(setup.body.secret, Date.now() / 1000 + 30), device: 'Orbilo native' });
  assert.equal(after.status, 200, JSON.stringify(after.body));
  for (const server of group.servers)
    for (const access of [before.access, after.body.access])
      assert.equal((await server.call('state', { space: before.space }, access)).status, 200);
});
