// A bounded soak of the real server: two clients of one workspace write tasks, upload and
// delete 1-10 MiB attachments and refresh short-lived access tokens, while hundreds of live
// sockets subscribe, some reading slowly and some forced to reconnect, and a guesser tries
// wrong passwords. Prints memory, open descriptors, the throttle tables' size and stored
// files against rows at the start and the end, and the database's integrity check after
// the server stopped.
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { WebSocket } from 'ws';
import { startServer, register, freshDataDir } from '../../tests/server/harness.mjs';

const seconds = Number(process.env.SOAK_SECONDS ?? 60);
const socketCount = Number(process.env.SOAK_SOCKETS ?? 300);
const slowShare = 0.1;
const mib = 1024 * 1024;

const data = freshDataDir();
const server = await startServer({
  data,
  keep: true,
  // Every socket and request comes from this one address: without room for them all
  // the server would close all but its usual share at once, and answer 429 past it.
  args: ['--access-ttl', '5', '--request-rate', '0', '--live-max-per-peer', String(socketCount * 2), '--max-connections-per-peer', String(socketCount * 2 + 50), '--live-secret', 'soak-secret-0123456789'],
});
const ca = readFileSync(join(data, 'tls', 'cert.pem'));
const pid = server.proc.pid;

async function figures() {
  const throttle = await server.figures();
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const kib = (key) => Number(status.match(new RegExp(`${key}:\\s+(\\d+)`))?.[1] ?? 0);
  const db = join(data, 'orbilo.db');
  const rows = Number(execFileSync('sqlite3', [db, 'SELECT (SELECT count(*) FROM attachments) + (SELECT count(*) FROM users WHERE avatar_file IS NOT NULL)'], { encoding: 'utf8' }).trim());
  let files = 0;
  try { files = readdirSync(join(data, 'files')).length; } catch { /* no file stored yet */ }
  return {
    rss_mib: (kib('VmRSS') / 1024).toFixed(1),
    peak_mib: (kib('VmHWM') / 1024).toFixed(1),
    fds: readdirSync(`/proc/${pid}/fd`).length,
    throttle_sign_ins: throttle.signIns,
    throttle_registrations: throttle.registrations,
    files,
    rows,
  };
}

// One client: its tokens, refreshed when the short-lived access token runs out. As the
// app's transport does, calls that meet a 401 together share one refresh: a refresh
// token is good once, and presenting it twice ends the session.
async function client(user) {
  const c = { access: user.access, refresh: user.refresh, refreshes: 0, pending: null };
  const renew = (stale) => {
    if (c.access !== stale) return Promise.resolve();
    c.pending ??= server.call('refresh', { refresh: c.refresh }).then((t) => {
      c.pending = null;
      if (t.status !== 200) throw new Error(`refresh failed: ${t.status} ${JSON.stringify(t.body)}`);
      c.access = t.body.access;
      c.refresh = t.body.refresh;
      c.refreshes++;
    });
    return c.pending;
  };
  const retried = async (send) => {
    const token = c.access;
    let r = await send(token);
    if (r.status === 401) {
      await renew(token);
      r = await send(c.access);
    }
    return r;
  };
  c.call = (action, body) => retried((token) => server.call(action, body, token));
  c.upload = (fields) => retried((token) => server.upload('upload-attachment', fields, token));
  return c;
}

const owner = await register(server);
const second = await register(server);
const code = (await server.call('invite', { space: owner.space, role: 'member' }, owner.access)).body.code;
await server.call('join', { code }, second.access);
const clients = [await client(owner), await client(second)];
const project = (await clients[0].call('project', { space: owner.space, name: 'Soak', code: 'SOK', color: '#6958da' })).body.projects[0].id;
const task = (title) => ({ space: owner.space, id: 0, version: 0, project, title, description: '', priority: 'Medium', status: 'To Do', assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [] });
const holder = (await clients[0].call('task', task('Holds files'))).body.savedTaskId;

// Live sockets: subscribed to the workspace's channel; a share never read what arrives.
const live = { opened: 0, subscribed: 0, events: 0, reconnects: 0, sockets: new Set() };
function openSocket(slow) {
  const ws = new WebSocket(`wss://localhost:${server.port}/app/orbilo?protocol=7`, { ca, servername: 'localhost' });
  live.opened++;
  live.sockets.add(ws);
  ws.on('message', async (raw) => {
    const m = JSON.parse(String(raw));
    if (m.event === 'pusher:connection_established') {
      const socketId = JSON.parse(m.data).socket_id;
      const channel = `private-quil.${owner.space}`;
      const auth = await clients[0].call('channel', { space: owner.space, socket_id: socketId, channel_name: channel });
      if (auth.status !== 200) return;
      ws.send(JSON.stringify({ event: 'pusher:subscribe', data: { channel, auth: auth.body.auth } }));
      if (slow) ws._socket?.pause();
    } else if (m.event === 'pusher_internal:subscription_succeeded') live.subscribed++;
    else if (m.event === 'changed') live.events++;
  });
  ws.on('error', () => undefined);
  ws.on('close', () => live.sockets.delete(ws));
  return ws;
}
for (let i = 0; i < socketCount; i++) openSocket(i < socketCount * slowShare);

await new Promise((r) => setTimeout(r, 2000));
const start = await figures();
const counts = { tasks: 0, uploads: 0, deletions: 0, upload_mib: 0, errors: 0 };
const errors = new Map();
const failed = (what, r) => {
  counts.errors++;
  const key = `${what} ${r.status} ${r.body?.message ?? ''}`;
  errors.set(key, (errors.get(key) ?? 0) + 1);
};
const until = Date.now() + seconds * 1000;

async function writer(c, n) {
  for (let i = 0; Date.now() < until; i++) {
    const r = await c.call('task', task(`soak ${n}-${i}`));
    if (r.status === 200) counts.tasks++;
    else failed('task', r);
  }
}
async function uploader(c, n) {
  for (let i = 0; Date.now() < until; i++) {
    const size = (1 + Math.floor(Math.random() * 10)) * mib;
    const name = `soak-${n}-${i}.bin`;
    const up = await c.upload({ space: String(owner.space), task: String(holder), file: { name, data: Buffer.alloc(size, i) } });
    if (up.status !== 200) { failed('upload', up); continue; }
    counts.uploads++;
    counts.upload_mib += size / mib;
    const att = up.body.tasks.find((t) => t.id === holder).attachments.find((a) => a.name === name);
    if (i % 2 === 0) {
      const del = await c.call('delete-attachment', { space: owner.space, task: holder, attachment: att.id });
      if (del.status === 200) counts.deletions++;
      else failed('delete', del);
    }
  }
}
// Wrong passwords for ever new accounts, one a second: each gets throttle entries, and
// after fifty the address is made to wait between such tries. Answers other than those are errors.
const guesses = { wrong: 0, throttled: 0 };
async function guesser() {
  for (let i = 0; Date.now() < until; i++) {
    const r = await server.call('login', { email: `guess-${i}@example.com`, password: 'not-the-password' });
    if (r.status === 401) guesses.wrong++;
    else if (r.status === 429) guesses.throttled++;
    else failed('guess', r);
    await new Promise((res) => setTimeout(res, 1000));
  }
}
async function reconnects() {
  while (Date.now() < until) {
    await new Promise((r) => setTimeout(r, 3000));
    const victims = [...live.sockets].slice(0, 20);
    for (const ws of victims) ws.terminate();
    for (let i = 0; i < victims.length; i++) openSocket(false);
    live.reconnects += victims.length;
  }
}

await Promise.all([writer(clients[0], 1), writer(clients[1], 2), uploader(clients[0], 1), uploader(clients[1], 2), guesser(), reconnects()]);
await new Promise((r) => setTimeout(r, 1000));
const end = await figures();
const health = await server.raw({ method: 'GET', path: '/health' });
const openAtEnd = live.sockets.size;
for (const ws of live.sockets) ws.terminate();
await server.stop();
const integrity = execFileSync('sqlite3', [join(data, 'orbilo.db'), 'PRAGMA integrity_check'], { encoding: 'utf8' }).trim();
let filesAfter = 0;
try { filesAfter = readdirSync(join(data, 'files')).length; } catch { /* no file stored */ }
rmSync(data, { recursive: true, force: true });

console.log(`soak: ${seconds} s, ${socketCount} live sockets (${Math.round(socketCount * slowShare)} never read), access tokens live 5 s`);
console.table({ start, end });
console.log(`writes: ${counts.tasks} tasks, ${counts.uploads} uploads (${counts.upload_mib} MiB), ${counts.deletions} deletions, ${counts.errors} errors; token refreshes: ${clients[0].refreshes + clients[1].refreshes}`);
for (const [what, n] of errors) console.log(`  ${n} x ${what}`);
console.log(`guesses: ${guesses.wrong} wrong passwords, ${guesses.throttled} made to wait`);
console.log(`live: ${openAtEnd} open at the end, ${live.opened} opened, ${live.subscribed} subscribed, ${live.reconnects} forced reconnects, ${live.events} "changed" events read`);
console.log(`end: health ${health.status}, stored files ${filesAfter} for ${end.rows} rows, integrity_check: ${integrity}`);
if (health.status !== 200 || integrity !== 'ok' || counts.errors > 0 || end.files !== end.rows) process.exitCode = 1;
