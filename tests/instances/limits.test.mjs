// Limits that hold across servers: with two servers on one database, an
// address or an account gets the allowance of one server, not of two.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startInstances } from './instances.mjs';

let group;
before(async () => {
  group = await startInstances(2, { args: ['--registrations-per-hour', '4', '--request-rate', '1', '--request-burst', '30'] });
});
after(async () => group?.stop());

// Each case sends from a loopback address of its own, so the cases' counts stay apart.
const both = () => group.servers;
const alternate = (i) => both()[i % 2];

test('one address makes its hourly accounts on the servers together', async () => {
  const from = '127.0.9.1';
  const signup = (server, n) =>
    server.call('login', { name: 'New', email: `new-${n}-${process.pid}@example.com`, password: 'secret-pass', register: true }, undefined, { from });
  for (let n = 0; n < 4; n++) assert.equal((await signup(alternate(n), n)).status, 200, `account ${n}`);
  for (const server of both()) {
    const refused = await signup(server, 9);
    assert.equal(refused.status, 429);
    assert.match(refused.body.message, /^Too many new accounts from this address\./);
  }
});

test('wrong passwords for one account count on the servers together', async () => {
  const from = '127.0.9.2';
  const email = `guessed-${process.pid}@example.com`;
  assert.equal((await both()[0].call('login', { name: 'G', email, password: 'right-pass', register: true }, undefined, { from: '127.0.9.3' })).status, 200);
  const wrong = (server) => server.call('login', { email, password: 'wrong-pass' }, undefined, { from });
  // Five free tries in all, not five on each server.
  for (let i = 0; i < 5; i++) assert.equal((await wrong(alternate(i))).status, 401, `try ${i}`);
  for (const server of both()) {
    const held = await wrong(server);
    assert.equal(held.status, 429);
    assert.match(held.body.message, /^Too many sign-in attempts\. Wait/);
  }
});

test('behind the balancer each client counts by its own address, not the balancer\'s', async () => {
  const flood = '127.0.9.6';
  let refused;
  // Bounded: at one request a second, a hundred quick ones cannot all pass.
  for (let i = 0; i < 100 && !refused; i++) {
    const r = await group.through.raw({ path: '/health', localAddress: flood });
    if (r.status === 429) refused = r;
  }
  assert.ok(refused, 'the flooding client was held to its share');
  assert.equal((await group.through.raw({ path: '/health', localAddress: '127.0.9.7' })).status, 200, 'another client is served');
  // The balancer's own health checks still find every server up.
  assert.deepEqual((await group.balancer.up()).sort(), group.servers.map((s) => s.port).sort());
});

test('an address\'s share of requests is one share across the servers', async () => {
  const from = '127.0.9.4';
  const started = Date.now();
  let passed = 0;
  for (let i = 0; i < 60; i++) if ((await alternate(i).raw({ path: '/health', localAddress: from })).status === 200) passed++;
  // The bucket of 30 refills at one request a second, whichever server took it.
  const refilled = Math.ceil((Date.now() - started) / 1000) + 1;
  assert.ok(passed >= 30, `the burst passed (${passed})`);
  assert.ok(passed <= 30 + refilled, `${passed} passed, at most ${30 + refilled} can`);
});
