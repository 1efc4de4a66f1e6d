// Guessing is slowed down, but nobody's failures lock a person out of signing
// in from elsewhere: each address is held to its own failures.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, register, totp } from './harness.mjs';

let server;
before(async () => (server = await startServer()));
after(async () => server?.stop());

const signIn = (user, from, extra = {}) =>
  server.call('login', { email: user.email, password: user.password, device: 'Orbilo native', ...extra }, undefined, { from });
const wrong = (email, from, extra = {}) =>
  server.call('login', { email, password: 'not-the-password', device: 'x', ...extra }, undefined, { from });

test("a stranger's wrong passwords never refuse the right one from another address", async () => {
  const maya = await register(server);
  for (let i = 0; i < 8; i++) await wrong(maya.email, '127.0.1.1');
  const atTheirs = await signIn(maya, '127.0.1.1');
  assert.equal(atTheirs.status, 429);
  assert.match(atTheirs.body.message, /^Too many sign-in attempts\. Wait \d+ (seconds|minutes?) and try again\.$/);
  assert.equal((await signIn(maya, '127.0.1.2')).status, 200);
});

test('failures spread over made-up accounts from an office address keep a colleague signing in there', async () => {
  const colleague = await register(server);
  assert.equal((await signIn(colleague, '127.0.2.1')).status, 200);
  for (let i = 0; i < 60; i++) await wrong(`nobody-${i}@example.com`, '127.0.2.1');
  assert.equal((await wrong('nobody-else@example.com', '127.0.2.1')).status, 429, 'the list is slowed down');
  assert.equal((await signIn(colleague, '127.0.2.1')).status, 200);
});

test('an account many addresses fail on still lets its owner in, each stranger after one try', async () => {
  const maya = await register(server);
  for (let i = 0; i < 60; i++) await wrong(maya.email, `127.0.3.${i + 1}`);
  // A stranger that came once the account was under watch: one try, then a wait.
  assert.equal((await wrong(maya.email, '127.0.3.60')).status, 429);
  assert.equal((await signIn(maya, '127.0.4.1')).status, 200, 'a new address is weighed at once');
});

test("wrong codes of the two-factor step from one address never refuse the right code from another", async () => {
  const user = await register(server);
  const setup = await server.call('security', { password: user.password, step: 'setup' }, user.access);
  const confirmed = await server.call('security', { password: user.password, otp: totp(setup.body.secret), proof: setup.body.proof, step: 'confirm' }, user.access);
  assert.equal(confirmed.status, 200, JSON.stringify(confirmed.body));
  const statuses = [];
  for (let i = 0; i < 6; i++) statuses.push((await signIn(user, '127.0.5.1', { otp: '000000' })).status);
  assert.deepEqual(statuses, [422, 422, 422, 422, 422, 429]);
  const elsewhere = await signIn(user, '127.0.5.2', { otp: totp(setup.body.secret, Date.now() / 1000 + 30) });
  assert.equal(elsewhere.status, 200, JSON.stringify(elsewhere.body));
});

test("wrong passwords in the security settings from one address never slow the owner's other devices", async () => {
  const user = await register(server);
  for (let i = 0; i < 6; i++) await server.call('security', { password: 'wrong', step: 'setup' }, user.access, { from: '127.0.6.1' });
  const there = await server.call('security', { password: user.password, step: 'setup' }, user.access, { from: '127.0.6.1' });
  assert.equal(there.status, 429);
  const mine = await server.call('security', { password: user.password, step: 'setup' }, user.access, { from: '127.0.6.2' });
  assert.equal(mine.status, 200, JSON.stringify(mine.body));
});
