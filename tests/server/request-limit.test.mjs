// One address gets its share of the server and no more: past it the server
// answers 429 with Retry-After, and other addresses are served as before.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, appOrigin } from './harness.mjs';

let tight, shipped;
before(async () => {
  [tight, shipped] = await Promise.all([startServer({ args: ['--request-rate', '1', '--request-burst', '5'] }), startServer()]);
});
after(async () => Promise.all([tight?.stop(), shipped?.stop()]));

const health = (server, from, headers = {}) => server.raw({ method: 'GET', path: '/health', localAddress: from, headers });

test('past its share an address gets 429 with Retry-After, readable by the app; others are served', async () => {
  let passed = 0;
  let refused;
  // Bounded: at one request a second, fifty quick ones cannot all pass.
  for (let i = 0; i < 50 && !refused; i++) {
    const r = await health(tight, '127.0.8.1', { origin: appOrigin });
    if (r.status === 429) refused = r;
    else passed++;
  }
  assert.ok(refused, 'the address was held to its share');
  assert.ok(passed >= 5, `the burst of 5 passed first (${passed})`);
  assert.match(refused.headers['retry-after'], /^[1-9]\d*$/);
  assert.match(refused.body.message, /^Too many requests from this address\. Wait \d+ seconds? and try again\.$/);
  assert.equal(refused.headers['access-control-allow-origin'], appOrigin);
  assert.equal(refused.headers['strict-transport-security'], 'max-age=31536000');
  // The same limit applies to actions, before any sign-in is looked at.
  assert.equal((await tight.call('state', {}, undefined, { from: '127.0.8.1' })).status, 429);
  assert.equal((await health(tight, '127.0.8.2')).status, 200);
});

test('the shipped limit takes a burst of an office behind one address', async () => {
  const statuses = new Set();
  for (let i = 0; i < 300; i++) statuses.add((await health(shipped, '127.0.8.3')).status);
  assert.deepEqual([...statuses], [200]);
});
