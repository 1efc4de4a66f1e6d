// A private PostgreSQL cluster for tests: initdb in a temporary folder, pg_ctl on a
// free loopback port, stopped and removed afterwards. Nothing is installed as a
// service. As root the server runs as the `postgres` user, which refuses root.
import { execFileSync } from 'node:child_process';
import { chownSync, mkdtempSync, rmSync, readFileSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { randomBytes } from 'node:crypto';

const user = 'orbilo';

function binDir() {
  try {
    return execFileSync('pg_config', ['--bindir'], { encoding: 'utf8' }).trim();
  } catch {
    return '/usr/lib/postgresql/15/bin';
  }
}

function asOwner(program, args, options = {}) {
  const root = process.getuid?.() === 0;
  const [command, argv] = root ? ['runuser', ['-u', 'postgres', '--', program, ...args]] : [program, args];
  return execFileSync(command, argv, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'], ...options });
}

export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

/**
 * Starts a cluster. `durable` keeps fsync on (for tests of what survives a crash);
 * otherwise the cluster trades durability for speed, as test data needs none.
 * `settings` are more server options (`-c name=value`).
 */
export async function startCluster({ durable = false, settings: extra = [] } = {}) {
  const bin = binDir();
  const dir = mkdtempSync(join(tmpdir(), 'orbilo-pg-'));
  if (process.getuid?.() === 0) chownSync(dir, Number(execFileSync('id', ['-u', 'postgres'], { encoding: 'utf8' })), 0);
  const data = join(dir, 'db');
  asOwner(join(bin, 'initdb'), ['-D', data, '-U', user, '--auth=trust', '-E', 'UTF8', '--locale=C.UTF-8', ...(durable ? [] : ['--no-sync'])]);
  const port = await freePort();
  const settings = [`-p ${port}`, `-k ${dir}`, '-c listen_addresses=127.0.0.1', '-c max_connections=300'];
  if (!durable) settings.push('-c fsync=off', '-c synchronous_commit=off', '-c full_page_writes=off');
  settings.push(...extra);
  const pgCtl = (...args) => asOwner(join(bin, 'pg_ctl'), ['-D', data, '-l', join(dir, 'log'), '-w', ...args]);
  const start = () => pgCtl('-o', settings.join(' '), 'start');
  start();
  let running = true;
  const base = `postgresql://${user}@127.0.0.1:${port}`;
  const psql = (database, sql) =>
    execFileSync('psql', [`${base}/${database}`, '-v', 'ON_ERROR_STOP=1', '-qAt'], { input: sql, encoding: 'utf8' });
  return {
    port,
    base,
    url: (database) => `${base}/${database}`,
    /** Runs SQL (several statements allowed) and returns what psql printed. */
    psql,
    /** A new empty database; returns its address. */
    createDatabase(name = `t_${randomBytes(6).toString('hex')}`) {
      psql('postgres', `CREATE DATABASE ${name}`);
      return `${base}/${name}`;
    },
    log: () => (existsSync(join(dir, 'log')) ? readFileSync(join(dir, 'log'), 'utf8') : ''),
    /** Stops the server and keeps its data, as an operator's restart would. */
    pause() {
      pgCtl('-m', 'fast', 'stop');
      running = false;
    },
    resume() {
      start();
      running = true;
    },
    stop() {
      if (running) {
        try {
          pgCtl('-m', 'fast', 'stop');
        } catch {
          // Already gone: the folder is removed all the same.
        }
        running = false;
      }
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
