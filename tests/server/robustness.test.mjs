import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import { readdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { createConnection } from 'node:net';
import { connect as tlsConnect } from 'node:tls';
import { startServer, register, freshDataDir, binary, appOrigin, onPostgres, databaseOf } from './harness.mjs';

let server, user;
before(async () => {
  server = await startServer({ args: ['--json-max-bytes', '65536'] });
  user = await register(server);
});
after(async () => server?.stop());

const post = (path, body, headers = {}) =>
  server.raw({ method: 'POST', path, headers: { 'content-type': 'application/json', authorization: `Bearer ${user.access}`, ...headers }, body });

test('malformed and wrongly shaped bodies answer 4xx with a message, and the server keeps serving', async () => {
  const cases = [
    ['/device/state', '{"space":', 400],
    ['/device/state', '[1,2]', 400],
    ['/device/state', '"text"', 400],
    ['/device/task', JSON.stringify({ space: user.space, id: 'one', title: 'x' }), 400],
    ['/device/comment', JSON.stringify({ space: user.space, task: 'x', body: 'hi' }), 400],
    ['/device/state', JSON.stringify({ space: 'abc' }), 400],
    ['/device/no-such-action', '{}', 404],
    ['/device/upload-avatar', '--x\r\nbroken', 415],
  ];
  for (const [path, body, status] of cases) {
    const r = await post(path, body);
    assert.equal(r.status, status, `${path} ${body}`);
    assert.equal(typeof r.body?.message, 'string', `${path} ${body}`);
  }
  assert.equal((await server.raw({ method: 'GET', path: '/device/state' })).status, 405);
  assert.equal((await post('/device/state', JSON.stringify({ space: null }))).status, 200);
});

test('a transfer coding other than chunked is refused, not read as an empty body', async () => {
  const socket = tlsConnect({ host: '127.0.0.1', port: server.port, servername: 'localhost', ca: readFileSync(join(server.data, 'tls', 'cert.pem')) });
  const answer = new Promise((resolve, reject) => {
    let text = '';
    socket.on('data', (d) => (text += d));
    socket.on('end', () => resolve(text));
    socket.on('error', reject);
  });
  socket.end(`POST /device/state HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\nAuthorization: Bearer ${user.access}\r\nTransfer-Encoding: xchunked\r\n\r\n{}`);
  const text = await answer;
  assert.match(text, /^HTTP\/1\.1 400 /);
  assert.match(text, /send the body with a length/);
});

test('oversized bodies answer 413 without a crash', async () => {
  const r = await post('/device/comment', JSON.stringify({ space: user.space, task: 1, body: 'x'.repeat(70000) }));
  assert.equal(r.status, 413);
  assert.equal(r.body.message, 'The request is too large.');
  assert.equal((await post('/device/state', '{}')).status, 200);
});

test('CORS: preflight and answers for allowed origins only, never credentials', async () => {
  const pre = await server.raw({ method: 'OPTIONS', path: '/device/task', headers: { origin: appOrigin, 'access-control-request-method': 'POST', 'access-control-request-headers': 'authorization, content-type' } });
  assert.equal(pre.status, 204);
  assert.equal(pre.headers['access-control-allow-origin'], appOrigin);
  assert.match(pre.headers['access-control-allow-headers'], /Authorization/);
  assert.match(pre.headers['access-control-allow-headers'], /Orbilo-Request/);
  assert.equal(pre.headers['access-control-allow-credentials'], undefined);

  const ok = await post('/device/state', '{}', { origin: appOrigin });
  assert.equal(ok.headers['access-control-allow-origin'], appOrigin);
  assert.equal(ok.headers['set-cookie'], undefined);

  const evil = await server.raw({ method: 'OPTIONS', path: '/device/task', headers: { origin: 'https://evil.example', 'access-control-request-method': 'POST' } });
  assert.equal(evil.status, 403);
  assert.equal(evil.headers['access-control-allow-origin'], undefined);
  assert.equal((await post('/device/state', '{}', { origin: 'https://evil.example' })).status, 403);
});

test('data survives a restart of the server', async () => {
  const data = freshDataDir();
  const first = await startServer({ data, keep: true });
  const u = await register(first, { workspace: 'Durable' });
  const p = (await first.call('project', { space: u.space, name: 'Keep', code: 'KEEP', color: '#289e77' }, u.access)).body.projects[0];
  await first.call('task', { space: u.space, id: 0, version: 0, project: p.id, title: 'Still here', description: '', priority: 'High', status: 'Blocked', assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [] }, u.access);
  await first.stop();

  const second = await startServer({ data });
  try {
    // The access token was signed with the stored key, so it still works.
    const s = (await second.call('state', { space: null }, u.access)).body;
    assert.equal(s.space.name, 'Durable');
    assert.equal(s.tasks[0].title, 'Still here');
    assert.equal(s.tasks[0].status, 'Blocked');
    assert.equal((await second.call('refresh', { refresh: u.refresh })).status, 200);
  } finally {
    await second.stop();
  }
});

test('--help lists every setting and bad settings are refused', () => {
  const help = execFileSync(binary, ['--help'], { encoding: 'utf8' });
  for (const flag of ['--listen', '--port', '--data', '--tls-cert', '--tls-key', '--origins', '--attachment-max-bytes', '--avatar-max-bytes', '--demo-password', '--outbox', '--registrations-per-hour', '--max-connections-per-peer'])
    assert.ok(help.includes(flag), flag);
  assert.throws(() => execFileSync(binary, ['--port', 'http'], { stdio: 'pipe' }));
  const data = freshDataDir();
  assert.throws(() => execFileSync(binary, ['seed-demo', '--data', data], { stdio: 'pipe' }), 'no demo password, no seeding');
  assert.deepEqual(readdirSync(data), [], 'nothing was created');
  rmSync(data, { recursive: true });
});

test('a writer holding the database lock is waited for, not answered with an error', async () => {
  // Interactive, so that it answers at once instead of when its input ends.
  const holder = onPostgres
    ? spawn('psql', [databaseOf(server.data), '-qAt'], { stdio: ['pipe', 'pipe', 'inherit'] })
    : spawn('sqlite3', ['-interactive', join(server.data, 'orbilo.db')], { stdio: ['pipe', 'pipe', 'inherit'] });
  const ended = once(holder, 'exit');
  holder.stdin.write(onPostgres ? "BEGIN;\nLOCK TABLE tasks IN EXCLUSIVE MODE;\nSELECT 'lock' || 'held';\n" : "BEGIN IMMEDIATE;\nSELECT 'lock' || 'held';\n");
  let shown = '';
  await new Promise((res) => holder.stdout.on('data', (d) => (shown += d).includes('lockheld') && res()));
  const saving = server.call('task', { space: user.space, title: 'Saved behind a lock' }, user.access);
  setTimeout(() => holder.stdin.end('COMMIT;\n'), 300);
  const saved = await saving;
  await ended;
  assert.equal(saved.status, 200, JSON.stringify(saved.body));
  const state = await server.call('state', { space: user.space }, user.access);
  assert.equal(state.body.tasks.filter((t) => t.title === 'Saved behind a lock').length, 1);
});

test('SIGUSR1 prints the throttle tables\' size and the server goes on', async () => {
  const before = await server.figures();
  const wrong = await server.call('login', { email: 'nobody-here@example.com', password: 'wrong-password' });
  assert.equal(wrong.status, 401);
  const after = await server.figures();
  assert.ok(after.signIns >= before.signIns + 1, `${JSON.stringify(before)} -> ${JSON.stringify(after)}`);
  assert.ok(after.registrations >= 1);
  assert.equal((await server.raw({ method: 'GET', path: '/health' })).status, 200);
});

// The answer goes out through OpenSSL writing the socket itself: a peer that resets the
// connection while its answer is being written costs that connection, never the server.
test('peers that reset the connection before their answer is written leave the server serving', async () => {
  const { growWorkspace } = await import('../../bench/seed.mjs');
  growWorkspace(databaseOf(server.data), { space: user.space, owner: user.id, tasks: 400, members: 3 });
  const ca = readFileSync(join(server.data, 'tls', 'cert.pem'));
  const body = JSON.stringify({ space: user.space });
  for (let i = 0; i < 20; i++) {
    const tcp = createConnection({ port: server.port, host: '127.0.0.1' });
    await once(tcp, 'connect');
    const socket = tlsConnect({ socket: tcp, servername: 'localhost', ca });
    await once(socket, 'secureConnect');
    socket.write(`POST /device/state HTTP/1.1\r\nHost: localhost\r\nAuthorization: Bearer ${user.access}\r\nContent-Type: application/json\r\nContent-Length: ${body.length}\r\n\r\n${body}`);
    // Gone with a reset, while the server still reads and writes the workspace.
    tcp.resetAndDestroy();
  }
  assert.equal((await post('/device/state', body)).status, 200);
  assert.equal(server.proc.exitCode, null);
  assert.equal(server.proc.signalCode, null);
});
