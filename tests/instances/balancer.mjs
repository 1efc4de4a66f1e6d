// Debian's HAProxy in front of the servers, started and stopped by the tests:
// TCP mode passes TLS through to each server untouched, so a client sees the
// servers' own certificate; leastconn spreads long-lived live sockets; a
// connection refused by a server that died is dispatched to another one.
// It reaches the servers from an address of its own and tells each the
// client it passes on with a PROXY header, health checks included.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { freePort } from '../postgres/cluster.mjs';

/** The address the balancer connects to the servers from: the servers' --proxy-from. */
export const balancerAddress = '127.0.0.2';

export function balancerConfig({ port, backends, stats }) {
  return [
    'global',
    '  maxconn 4096',
    `  stats socket ${stats} mode 600 level admin`,
    'defaults',
    '  mode tcp',
    '  timeout connect 1s',
    '  timeout client 120s',
    '  timeout server 120s',
    '  timeout tunnel 1h',
    '  retries 3',
    '  option redispatch',
    'frontend api',
    `  bind 127.0.0.1:${port}`,
    '  default_backend servers',
    'backend servers',
    '  balance leastconn',
    `  source ${balancerAddress}`,
    // The servers' own health address, over their TLS.
    '  option httpchk GET /health',
    '  http-check expect status 200',
    '  default-server send-proxy-v2 check check-ssl check-send-proxy verify none inter 300ms fall 2 rise 1',
    ...backends.map((backend, i) => `  server s${i + 1} 127.0.0.1:${backend}`),
    '',
  ].join('\n');
}

/** Asks HAProxy's stats socket; resolves with its answer. */
function ask(stats, command) {
  return new Promise((resolve, reject) => {
    let out = '';
    const socket = connect(stats, () => socket.end(`${command}\n`));
    socket.on('data', (d) => (out += d));
    socket.on('end', () => resolve(out));
    socket.on('error', reject);
  });
}

export async function startBalancer(backends, port) {
  const dir = mkdtempSync(join(tmpdir(), 'orbilo-haproxy-'));
  port ??= await freePort();
  const stats = join(dir, 'stats.sock');
  const file = join(dir, 'haproxy.cfg');
  writeFileSync(file, balancerConfig({ port, backends, stats }));
  const proc = spawn('haproxy', ['-f', file, '-db'], { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  proc.stderr.on('data', (d) => (stderr += d));
  const exited = new Promise((resolve) => proc.once('exit', resolve));
  const balancer = {
    port,
    /** The servers HAProxy counts as up, by their port. */
    async up() {
      const lines = (await ask(stats, 'show servers state servers')).split('\n').slice(2).filter(Boolean);
      // Fields: be_id be_name srv_id srv_name srv_addr srv_op_state … srv_port at 18.
      return lines.map((l) => l.split(' ')).filter((f) => f[5] === '2').map((f) => Number(f[18]));
    },
    /** Resolves once HAProxy counts exactly these servers as up. */
    async until(ports) {
      const want = [...ports].sort().join();
      for (;;) {
        if (proc.exitCode !== null) throw new Error(`haproxy ended: ${stderr}`);
        try {
          if ((await balancer.up()).sort().join() === want) return;
        } catch {
          // The stats socket is not there yet.
        }
        await new Promise((r) => setTimeout(r, 50));
      }
    },
    async stop() {
      if (proc.exitCode === null && proc.signalCode === null) {
        proc.kill('SIGTERM');
        await exited;
      }
      rmSync(dir, { recursive: true, force: true });
    },
  };
  await balancer.until(backends);
  return balancer;
}

/** Resolves once something accepts TCP connections on the port. */
export function accepting(port) {
  return new Promise((resolve) => {
    const attempt = () => {
      const socket = connect(port, '127.0.0.1', () => {
        socket.destroy();
        resolve();
      });
      socket.on('error', () => setTimeout(attempt, 50));
    };
    attempt();
  });
}
