// Starts the real orbilo-server on a free loopback port with a fresh data
// folder and talks to it over HTTPS, trusting the certificate it made.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { request as httpsRequest } from 'node:https';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createHmac, randomBytes } from 'node:crypto';

const root = resolve(import.meta.dirname, '../..');
export const binary = process.env.ORBILO_SERVER_BIN ?? join(root, 'build-server/server/orbilo-server');
export const appOrigin = 'http://app.test';
export const demoPassword = 'demo-secret-1';

export function freshDataDir() {
  return mkdtempSync(join(tmpdir(), 'orbilo-server-test-'));
}

// The database the servers run on: SQLite in the data folder, or, when
// ORBILO_TEST_POSTGRES names a cluster (tests/postgres/with-cluster.mjs), a
// PostgreSQL database of its own for each data folder.
const postgres = process.env.ORBILO_TEST_POSTGRES;
export const onPostgres = Boolean(postgres);
const databases = new Map();

/** Where the data folder's database is: the SQLite file, or the PostgreSQL address. */
export function databaseOf(data) {
  if (!postgres) return join(data, 'orbilo.db');
  if (!databases.has(data)) {
    const name = `t_${randomBytes(6).toString('hex')}`;
    execFileSync('psql', [`${postgres}/postgres`, '-qc', `CREATE DATABASE ${name}`]);
    databases.set(data, `${postgres}/${name}`);
  }
  return databases.get(data);
}

/** The server's settings for that database. */
export function databaseArgs(data) {
  return postgres ? ['--database', databaseOf(data)] : [];
}

/** Runs SQL straight in the data folder's database, past the server; returns what it printed. */
export function sql(data, statements) {
  const database = databaseOf(data);
  return postgres
    ? execFileSync('psql', [database, '-v', 'ON_ERROR_STOP=1', '-qAt'], { input: statements, encoding: 'utf8' })
    : execFileSync('sqlite3', [database], { input: statements, encoding: 'utf8' });
}

export function seedDemo(data) {
  return execFileSync(binary, ['seed-demo', '--data', data, ...databaseArgs(data), '--demo-password', demoPassword], { encoding: 'utf8' });
}

// `fileLimit` starts the server with that many file descriptors at most;
// `database` puts it on that database instead of the data folder's own;
// `program` is another build of it (the benchmarks' baseline).
export async function startServer({ data = freshDataDir(), args = [], keep = false, env = {}, fileLimit, database, program = binary } = {}) {
  const where = database ? ['--database', database] : databaseArgs(data);
  const argv = [program, '--data', data, ...where, '--port', '0', '--origins', appOrigin, '--threads', '2', ...args];
  const [command, ...rest] = fileLimit ? ['bash', '-c', `ulimit -n ${fileLimit} && exec "$@"`, 'bash', ...argv] : argv;
  const proc = spawn(command, rest, { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ...env } });
  let stderr = '';
  proc.stderr.on('data', (d) => (stderr += d));
  if (process.env.DEBUG_SERVER) proc.stderr.pipe(process.stderr);
  const port = await new Promise((res, rej) => {
    let out = '';
    proc.stdout.on('data', (d) => {
      out += d;
      const m = out.match(/listening on https:\/\/[^\s]+:(\d+)/);
      if (m) res(Number(m[1]));
    });
    proc.on('exit', (code) => rej(new Error(`server exited with ${code}: ${stderr}`)));
  });
  const ca = readFileSync(join(data, 'tls', 'cert.pem'));
  const server = {
    port,
    data,
    proc,
    stderr: () => stderr,
    async stop() {
      // A server killed by a signal has no exit code, and has exited all the same.
      if (proc.exitCode === null && proc.signalCode === null) {
        proc.kill('SIGTERM');
        await new Promise((r) => proc.once('exit', r));
      }
      if (!keep) rmSync(data, { recursive: true, force: true });
    },
    ...client(port, ca),
    // Asks the server for its figures (SIGUSR1) and resolves with the line it prints.
    figures() {
      return new Promise((res) => {
        let out = '';
        const read = (d) => {
          out += d;
          const m = out.match(/throttle tables hold (\d+) sign-in and (\d+) registration entries/);
          if (!m) return;
          proc.stdout.off('data', read);
          const kept = out.match(/snapshot cache holds (\d+) workspace parts \((\d+) bytes\), (\d+) hits, (\d+) misses/);
          res({ signIns: Number(m[1]), registrations: Number(m[2]), kept: kept && { parts: Number(kept[1]), bytes: Number(kept[2]), hits: Number(kept[3]), misses: Number(kept[4]) } });
        };
        proc.stdout.on('data', read);
        proc.kill('SIGUSR1');
      });
    },
  };
  return server;
}

/** Talks to the server (or a balancer in front of servers) on the port over HTTPS, trusting `ca`. */
export function client(port, ca) {
  return {
    port,
    ca,
    raw: (options) => send(port, ca, options),
    // `from` is the loopback address the request comes from (127.0.0.1 unless set).
    async call(action, body = {}, token, { from } = {}) {
      const headers = { 'content-type': 'application/json', accept: 'application/json' };
      if (token) headers.authorization = `Bearer ${token}`;
      return send(port, ca, { method: 'POST', path: `/device/${action}`, headers, body: JSON.stringify(body), localAddress: from });
    },
    async upload(action, fields, token) {
      const boundary = `----orbilo${Math.random().toString(16).slice(2)}`;
      const chunks = [];
      for (const [name, value] of Object.entries(fields)) {
        if (value && typeof value === 'object' && 'data' in value) {
          chunks.push(Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="${name}"; filename="${value.name}"\r\nContent-Type: ${value.type ?? 'application/octet-stream'}\r\n\r\n`));
          chunks.push(Buffer.from(value.data));
          chunks.push(Buffer.from('\r\n'));
        } else {
          chunks.push(Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="${name}"\r\n\r\n${value}\r\n`));
        }
      }
      chunks.push(Buffer.from(`--${boundary}--\r\n`));
      return send(port, ca, {
        method: 'POST',
        path: `/device/${action}`,
        headers: { 'content-type': `multipart/form-data; boundary=${boundary}`, authorization: `Bearer ${token}` },
        body: Buffer.concat(chunks),
      });
    },
  };
}

export function send(port, ca, { method = 'GET', path = '/', headers = {}, body, url, agent = false, parse = true, chunked = false, localAddress }) {
  const target = url ? new URL(url) : null;
  // Browsers always declare the length of a request body; so do we, unless a
  // test sends it chunked on purpose.
  if (body !== undefined && !chunked) headers = { ...headers, 'content-length': Buffer.byteLength(body) };
  return new Promise((res, rej) => {
    const req = httpsRequest(
      {
        host: '127.0.0.1',
        servername: 'localhost',
        port: target ? Number(target.port) : port,
        path: target ? target.pathname + target.search : path,
        method,
        headers,
        ca,
        agent,
        localAddress,
      },
      (response) => {
        const parts = [];
        response.on('data', (d) => parts.push(d));
        // A server killed mid-answer ends no answer: without this the call would wait forever.
        response.on('error', rej);
        response.on('close', () => {
          if (!response.complete) rej(new Error('the connection closed before the answer ended'));
        });
        response.on('end', () => {
          const buffer = Buffer.concat(parts);
          let json;
          try {
            json = parse ? JSON.parse(buffer.toString('utf8')) : undefined;
          } catch {
            json = undefined;
          }
          res({ status: response.statusCode, headers: response.headers, body: json, buffer });
        });
      },
    );
    req.on('error', rej);
    if (body !== undefined && chunked) {
      // Several chunks, so the server reads more than one.
      for (let at = 0; at < body.length; at += 256 * 1024) req.write(body.subarray(at, at + 256 * 1024));
    } else if (body !== undefined) req.write(body);
    req.end();
  });
}

let counter = 0;
export async function register(server, { name = 'Test User', workspace = '', password = 'secret-pass' } = {}) {
  const email = `user${process.pid}-${Date.now()}-${counter++}@example.com`;
  const r = await server.call('login', { name, workspace, email, password, register: true, device: 'Orbilo native' });
  if (r.status !== 200) throw new Error(`registration failed: ${r.status} ${JSON.stringify(r.body)}`);
  const state = await server.call('state', { space: null }, r.body.access);
  return { email, password, access: r.body.access, refresh: r.body.refresh, state: state.body, space: state.body.space.id, id: state.body.me.id };
}

export async function signIn(server, email, password = demoPassword, extra = {}) {
  const r = await server.call('login', { email, password, register: false, device: 'Orbilo native', ...extra });
  if (r.status !== 200) throw new Error(`sign-in failed for ${email}: ${r.status} ${JSON.stringify(r.body)}`);
  return r.body.access;
}

// RFC 6238 from the test's side, to check the server with a real code.
export function totp(base32Secret, time = Date.now() / 1000) {
  const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ234567';
  let bits = '';
  for (const ch of base32Secret.replace(/[\s=-]/g, '').toUpperCase()) bits += alphabet.indexOf(ch).toString(2).padStart(5, '0');
  const key = Buffer.from(bits.match(/.{8}/g).map((b) => parseInt(b, 2)));
  const counter = Buffer.alloc(8);
  counter.writeBigUInt64BE(BigInt(Math.floor(time / 30)));
  const mac = createHmac('sha1', key).update(counter).digest();
  const offset = mac[19] & 15;
  return String((mac.readUInt32BE(offset) & 0x7fffffff) % 1000000).padStart(6, '0');
}
