import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer } from './harness.mjs';

let server;
before(async () => {
  server = await startServer();
});
after(async () => server?.stop());

const registerFrom = (localAddress, n) =>
  server.raw({
    method: 'POST',
    path: '/device/login',
    localAddress,
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ name: 'Farm', workspace: '', email: `farm${n}-${process.pid}@example.com`, password: 'secret-pass', register: true, device: 'x' }),
  });

test('one address makes at most 30 accounts an hour; others still can', async () => {
  const statuses = [];
  for (let i = 0; i < 31; i++) statuses.push((await registerFrom('127.0.0.1', i)).status);
  assert.deepEqual(statuses, [...Array(30).fill(200), 429]);
  const refused = await registerFrom('127.0.0.1', 99);
  assert.match(refused.body.message, /^Too many new accounts from this address\. Wait \d+ minutes and try again\.$/);
  assert.equal((await registerFrom('127.0.0.3', 100)).status, 200);
});
