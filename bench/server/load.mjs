// Loads of many clients at once for the server benchmarks: latencies in ms and
// the seconds the whole load took.
import { Agent } from 'node:https';
import { performance } from 'node:perf_hooks';
import { Worker } from 'node:worker_threads';
import { send } from '../../tests/server/harness.mjs';

// `clients` threads fetching `state` until `requests` answers came back.
export async function stateLoad(port, ca, who, { clients, requests }) {
  const next = new SharedArrayBuffer(4);
  const began = performance.now();
  const results = await Promise.all(
    Array.from({ length: clients }, () => {
      const worker = new Worker(new URL('./state.client.mjs', import.meta.url), {
        workerData: { port, ca, access: who.access, space: who.space, headers: {}, requests, next },
      });
      return new Promise((resolve, reject) => {
        worker.once('message', resolve);
        worker.once('error', reject);
      });
    }),
  );
  return { latencies: results.flatMap((r) => r.latencies), seconds: (performance.now() - began) / 1000 };
}

// One loop per task id at once, each saving its own task `saves` times over one kept-alive connection.
export async function saveLoad(port, ca, who, ids, { saves }) {
  const began = performance.now();
  const latencies = [];
  await Promise.all(
    ids.map(async (id, client) => {
      const agent = new Agent({ keepAlive: true, maxSockets: 1 });
      for (let version = 1; version <= saves; version++) {
        const body = JSON.stringify({ space: who.space, id, version, title: `Task of client ${client}, edit ${version}`, priority: 'Low', status: version % 2 ? 'In Progress' : 'To Do' });
        const started = performance.now();
        const r = await send(port, ca, { method: 'POST', path: '/device/task', headers: { 'content-type': 'application/json', authorization: `Bearer ${who.access}` }, body, agent, parse: false });
        if (r.status !== 200) throw new Error(`task answered ${r.status}: ${r.buffer}`);
        latencies.push(performance.now() - started);
      }
      agent.destroy();
    }),
  );
  return { latencies, seconds: (performance.now() - began) / 1000 };
}

export const perSecond = (load) => load.latencies.length / load.seconds;
