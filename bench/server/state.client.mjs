// One benchmark client on its own thread: a single kept-alive connection that
// fetches `state` until the shared count of answers is used up. On one thread,
// eight clients decrypting 2 MB answers kept that thread busy all the time,
// and the figures were the benchmark's own.
import { Agent } from 'node:https';
import { performance } from 'node:perf_hooks';
import { parentPort, workerData } from 'node:worker_threads';
import { send } from '../../tests/server/harness.mjs';

const { port, ca, access, space, headers, requests, next, localAddress } = workerData;
const taken = new Int32Array(next);
const agent = new Agent({ keepAlive: true, maxSockets: 1 });
const body = JSON.stringify({ space });
const latencies = [];
const busy = performance.eventLoopUtilization();
while (Atomics.add(taken, 0, 1) < requests) {
  const started = performance.now();
  const r = await send(port, ca, {
    method: 'POST',
    path: '/device/state',
    headers: { 'content-type': 'application/json', authorization: `Bearer ${access}`, ...headers },
    body,
    agent,
    parse: false,
    localAddress,
  });
  if (r.status !== 200) throw new Error(`state answered ${r.status}`);
  latencies.push(performance.now() - started);
}
agent.destroy();
parentPort.postMessage({ latencies, utilization: performance.eventLoopUtilization(busy).utilization });
