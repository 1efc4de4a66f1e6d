// The flooding address: `connections` kept-alive connections on this thread,
// each sending `state` as soon as its last answer came, until told to stop.
// Answers are counted by status; nothing is decoded.
import { Agent } from 'node:https';
import { parentPort, workerData } from 'node:worker_threads';
import { send } from '../../tests/server/harness.mjs';

const { port, ca, access, space, connections, stop, localAddress } = workerData;
const stopped = new Int32Array(stop);
const body = JSON.stringify({ space });
const counts = {};
const count = (what) => (counts[what] = (counts[what] ?? 0) + 1);
await Promise.all(
  Array.from({ length: connections }, async () => {
    const agent = new Agent({ keepAlive: true, maxSockets: 1 });
    while (Atomics.load(stopped, 0) === 0) {
      try {
        const r = await send(port, ca, {
          method: 'POST',
          path: '/device/state',
          headers: { 'content-type': 'application/json', authorization: `Bearer ${access}` },
          body,
          agent,
          parse: false,
          localAddress,
        });
        count(r.status);
      } catch {
        count('error');
      }
    }
    agent.destroy();
  }),
);
parentPort.postMessage({ counts });
