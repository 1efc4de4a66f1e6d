// PostgreSQL going away under a running server: requests are answered as busy
// meanwhile, and the server carries on by itself once the database is back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, register, onPostgres } from './harness.mjs';
import { startCluster } from '../postgres/cluster.mjs';
import { LiveSocket } from '../instances/live-client.mjs';

const busy = 'The server is busy. Please try again in a moment.';

test('a lost database answers busy and the server reconnects when it is back', { skip: !onPostgres && 'runs in the PostgreSQL pass' }, async () => {
  // A cluster of its own: this test stops it.
  const cluster = await startCluster();
  const server = await startServer({ database: cluster.createDatabase(), args: ['--registrations-per-hour', '1000'] });
  try {
    const user = await register(server, { workspace: 'Outage' });
    const socket = new LiveSocket(server.port, server.ca);
    assert.equal((await socket.subscribe(server, user.access, user.space)).status, 200);
    const task = (title) => server.call('task', { space: user.space, id: 0, version: 0, title, priority: 'Low', status: 'To Do' }, user.access);
    assert.equal((await task('Before the outage')).status, 200);

    const beforeOutage = socket.events.length;
    cluster.pause();
    const during = [
      await server.call('state', { space: user.space }, user.access),
      await task('During the outage'),
      await server.call('login', { email: user.email, password: user.password, device: 'Orbilo native' }),
      await server.call('refresh', { refresh: user.refresh }),
    ];
    for (const answer of during) assert.deepEqual([answer.status, answer.body.message], [503, busy]);
    // The server itself goes on, and tells a load balancer to send nobody meanwhile.
    const away = await server.raw({ path: '/health' });
    assert.deepEqual([away.status, away.body.message], [503, 'The database does not answer.']);

    cluster.resume();
    // Every server thread had its connection cut: each request is answered on a new one.
    for (let i = 0; i < 4; i++) assert.equal((await server.call('state', { space: user.space }, user.access)).status, 200);
    assert.equal((await task('After the outage')).status, 200);
    const titles = (await server.call('state', { space: user.space }, user.access)).body.tasks.map((t) => t.title);
    assert.deepEqual(titles.sort(), ['After the outage', 'Before the outage']);
    assert.equal((await server.call('refresh', { refresh: user.refresh })).status, 200, 'the token refused while away still works');
    // Healthy again once it hears the other servers' notices too: its listener reconnects by itself.
    while ((await server.raw({ path: '/health' })).status !== 200) await new Promise((r) => setTimeout(r, 50));
    // Notices of the time away are lost: each live client hears "changed" and is asked to connect
    // again, so that its channel is signed anew for whoever is still a member.
    await socket.next((m) => m.event === 'changed', beforeOutage);
    assert.equal(await socket.closed, 4200);
  } finally {
    await server.stop();
    cluster.stop();
  }
});
