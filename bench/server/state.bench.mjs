// Measures the `state` action for a workspace of 5,000 tasks and 50 members:
// median and 95th-percentile latency and answers per second with 8 clients
// fetching at once. Prints figures; asserts nothing.
import { execFileSync } from 'node:child_process';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { Agent } from 'node:https';
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { Worker } from 'node:worker_threads';
import { startServer, register, freshDataDir } from '../../tests/server/harness.mjs';
import { bytes, ms, row } from '../row.mjs';
import { growWorkspace } from '../seed.mjs';

const tasks = Number(process.env.BENCH_TASKS ?? 5000);
const members = Number(process.env.BENCH_MEMBERS ?? 50);
const clients = Number(process.env.BENCH_CLIENTS ?? 8);
const requests = Number(process.env.BENCH_REQUESTS ?? 400);

// CPU seconds a process has used so far (Linux).
const cpuSeconds = (pid) => {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100;
};

const data = freshDataDir();
// Without the request limit: the clients share one address, and the figures are the server's own work.
const server = await startServer({ data, keep: true, args: ['--threads', String(clients), '--request-rate', '0'] });
// The same database served with nothing kept between refreshes: every answer is
// read and written afresh, as after a change to the workspace.
const unkept = await startServer({ data, keep: true, args: ['--threads', String(clients), '--snapshot-cache-mib', '0', '--request-rate', '0'] });
try {
  const owner = await register(server, { workspace: 'Benchmark' });
  growWorkspace(join(data, 'orbilo.db'), { space: owner.space, owner: owner.id, tasks, members });

  // Each client keeps its connection, as the app's web view does.
  const agent = new Agent({ keepAlive: true, maxSockets: clients });
  // Only the first answer is decoded: the figures are the server's, not the
  // benchmark's own JSON parsing.
  const call = (parse = false, headers = {}) =>
    new Promise((resolve, reject) => {
      const started = performance.now();
      server
        .raw({ method: 'POST', path: '/device/state', headers: { 'content-type': 'application/json', authorization: `Bearer ${owner.access}`, ...headers }, body: JSON.stringify({ space: owner.space }), agent, parse })
        .then((r) => (r.status === 200 ? resolve({ ms: performance.now() - started, bytes: r.buffer.length, tasks: r.body?.tasks.length }) : reject(new Error(`state answered ${r.status}`))), reject);
    });
  // `clients` fetching at once, each from its own thread, `requests` answers in all:
  // latencies sorted, the seconds taken, and how busy the clients and the server were.
  const load = async (headers = {}, target = server) => {
    const next = new SharedArrayBuffer(4);
    const ca = readFileSync(join(data, 'tls', 'cert.pem'));
    const began = performance.now();
    const clientCpu = process.cpuUsage();
    const serverCpu = cpuSeconds(target.proc.pid);
    const results = await Promise.all(
      Array.from({ length: clients }, () => {
        const worker = new Worker(new URL('./state.client.mjs', import.meta.url), {
          workerData: { port: target.port, ca, access: owner.access, space: owner.space, headers, requests, next },
        });
        return new Promise((resolve, reject) => {
          worker.once('message', resolve);
          worker.once('error', reject);
        });
      }),
    );
    const seconds = (performance.now() - began) / 1000;
    const used = process.cpuUsage(clientCpu);
    const latencies = results.flatMap((r) => r.latencies).sort((a, b) => a - b);
    return {
      latencies,
      seconds,
      at: (q) => latencies[Math.min(latencies.length - 1, Math.floor(q * latencies.length))],
      busy: `clients' CPU ${((used.user + used.system) / 1e6 / seconds).toFixed(2)} cores (busiest client thread ${(100 * Math.max(...results.map((r) => r.utilization))).toFixed(0)}%), server's CPU ${((cpuSeconds(target.proc.pid) - serverCpu) / seconds).toFixed(2)} cores`,
    };
  };
  const warm = await call(true);
  const { latencies, seconds, at, busy } = await load();
  console.log(`state: ${warm.tasks} tasks, ${members} members, ${(warm.bytes / 1024).toFixed(0)} KiB per answer`);
  console.log(`clients ${clients}, answers ${latencies.length} in ${seconds.toFixed(2)} s`);
  console.log(`median latency ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms`);
  console.log(`answers per second ${(latencies.length / seconds).toFixed(1)}`);
  console.log(busy);
  // The app asks for a compressed answer: the same, one at a time, with the server compressing.
  const packedTimes = [];
  for (let i = 0; i < 20; i++) packedTimes.push((await call(false, { 'accept-encoding': 'br, gzip' })).ms);
  packedTimes.sort((a, b) => a - b);
  console.log(`one client asking as the app does (accept-encoding: br, gzip): median latency ${packedTimes[10].toFixed(1)} ms`);
  // As the app asks: every refresh of an unchanged workspace takes the compressed form.
  const packedLoad = await load({ 'accept-encoding': 'br, gzip' });
  console.log(`compressed (br, gzip): median latency ${packedLoad.at(0.5).toFixed(1)} ms, p95 ${packedLoad.at(0.95).toFixed(1)} ms, ${(packedLoad.latencies.length / packedLoad.seconds).toFixed(1)} answers per second`);
  console.log(packedLoad.busy);
  agent.destroy();
  const fresh = await load({}, unkept);
  console.log(`nothing kept (every answer read and written afresh): median latency ${fresh.at(0.5).toFixed(1)} ms, p95 ${fresh.at(0.95).toFixed(1)} ms, ${(fresh.latencies.length / fresh.seconds).toFixed(1)} answers per second`);
  console.log(fresh.busy);
  const freshPacked = await load({ 'accept-encoding': 'br, gzip' }, unkept);
  console.log(`nothing kept, br: median latency ${freshPacked.at(0.5).toFixed(1)} ms, p95 ${freshPacked.at(0.95).toFixed(1)} ms`);

  // The same snapshot as the app asks for it: compressed on the wire.
  const packed = await server.raw({ method: 'POST', path: '/device/state', headers: { 'content-type': 'application/json', authorization: `Bearer ${owner.access}`, 'accept-encoding': 'br, gzip' }, body: JSON.stringify({ space: owner.space }), parse: false });
  console.log(`compressed answer ${(packed.buffer.length / 1024).toFixed(0)} KiB (${packed.headers['content-encoding']}), ${((packed.headers['content-encoding'] === 'gzip' ? gunzipSync : brotliDecompressSync)(packed.buffer).length / 1024).toFixed(0)} KiB unpacked`);

  const identity = warm.bytes;
  const wire = packed.buffer.length;
  const rows = [row({ figure: `server state answer, ${tasks.toLocaleString('en-US')} tasks (${packed.headers['content-encoding'] ?? 'identity'} on the wire)`, now: bytes(wire), reference: `${bytes(identity)} uncompressed`, ratio: wire / identity, limit: 1, target: '< 1× (smaller)' })];
  if (process.env.BENCH_SNAPSHOT_BIN) {
    const printed = execFileSync(process.env.BENCH_SNAPSHOT_BIN, [join(data, 'orbilo.db'), String(owner.space), String(owner.id)], { encoding: 'utf8' });
    process.stdout.write(printed);
    // "parts alone: SQLite reads 26.0 ms + JSON writing 11.5 ms (2700 KiB) = 37.5 ms"
    const parts = /parts alone: SQLite reads ([\d.]+) ms \+ JSON writing ([\d.]+) ms .*= ([\d.]+) ms/.exec(printed);
    if (!parts) throw new Error(`the snapshot benchmark printed no parts:\n${printed}`);
    const reference = `${ms(Number(parts[3]))} (reads ${parts[1]} + JSON ${parts[2]})`;
    rows.unshift(
      row({ figure: `server state, ${tasks.toLocaleString('en-US')} tasks / ${members} members, ${clients} clients (median)`, now: ms(at(0.5)), reference, ratio: at(0.5) / Number(parts[3]), limit: 1.2 }),
      row({ figure: `server state, ${tasks.toLocaleString('en-US')} tasks / ${members} members, ${clients} clients, br (median)`, now: ms(packedLoad.at(0.5)), reference, ratio: packedLoad.at(0.5) / Number(parts[3]), limit: 1.2 }),
    );
    // Not a row of the table: what a refresh costs right after a change, when no client has the kept text yet.
    console.log(`nothing kept: ${ms(fresh.at(0.5))} against the parts' ${ms(Number(parts[3]))}, ${(fresh.at(0.5) / Number(parts[3])).toFixed(2)}×`);
  }
  console.log(rows.join('\n'));
} finally {
  await server.stop();
  await unkept.stop();
  rmSync(data, { recursive: true, force: true });
}
