// Several real orbilo-server processes on one PostgreSQL database and one
// shared data folder (keys, certificate and stored files), behind HAProxy,
// all started and stopped by the test. The cluster runs without fsync unless
// a test is about what survives a crash.
import { rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { freePort, startCluster } from '../postgres/cluster.mjs';
import { client, freshDataDir, startServer } from '../server/harness.mjs';
import { balancerAddress, startBalancer } from './balancer.mjs';

// `cluster`: a cluster of the caller's, kept running when the servers stop.
export async function startInstances(count, { durable = false, args = [], env = {}, cluster: given } = {}) {
  const cluster = given ?? (await startCluster({ durable }));
  const ownCluster = !given;
  const database = cluster.createDatabase();
  const data = freshDataDir();
  // Every server names the balancer's address in what it hands out (download
  // addresses, the providers' callback), as a deployment's servers all do.
  const port = await freePort();
  const common = ['--registrations-per-hour', '10000', '--public-url', `https://localhost:${port}`, '--proxy-from', balancerAddress, ...args];
  const start = (extra = []) => startServer({ data, database, keep: true, env, args: [...common, ...extra] });
  let servers = [];
  let balancer;
  try {
    // At once: the first start of a data folder and a database, raced.
    servers = await Promise.all(Array.from({ length: count }, () => start()));
    balancer = await startBalancer(servers.map((s) => s.port), port);
  } catch (e) {
    await Promise.all(servers.map((s) => s.stop()));
    if (ownCluster) cluster.stop();
    rmSync(data, { recursive: true, force: true });
    throw e;
  }
  const group = {
    cluster,
    database,
    data,
    servers,
    balancer,
    /** Requests through the balancer. */
    through: client(balancer.port, servers[0].ca),
    sql: (statements) => execFileSync('psql', [database, '-v', 'ON_ERROR_STOP=1', '-qAt'], { input: statements, encoding: 'utf8' }),
    filesDir: join(data, 'files'),
    /** Kills the server at once, as a crash would. */
    async kill(server) {
      server.proc.kill('SIGKILL');
      if (server.proc.exitCode === null && server.proc.signalCode === null) await new Promise((r) => server.proc.once('exit', r));
    },
    /** Starts the server again on its own port, so the balancer finds it there. */
    async restart(server) {
      const again = await start(['--port', String(server.port)]);
      servers[servers.indexOf(server)] = again;
      return again;
    },
    async stop() {
      await balancer.stop();
      await Promise.all(servers.map((s) => s.stop()));
      if (ownCluster) cluster.stop();
      rmSync(data, { recursive: true, force: true });
    },
  };
  return group;
}

/** The application name of the connection that holds an advisory lock, as "orbilo-server PID". */
export function lockHolder(group, key) {
  // A bigint key shows in pg_locks as its two halves.
  const high = Number(BigInt.asUintN(64, BigInt(key)) >> 32n);
  const low = Number(BigInt.asUintN(64, BigInt(key)) & 0xffffffffn);
  return group.sql(`SELECT a.application_name FROM pg_locks l JOIN pg_stat_activity a USING (pid)
    WHERE l.locktype = 'advisory' AND l.granted AND l.classid = ${high} AND l.objid = ${low} AND l.objsubid = 1`).trim();
}
