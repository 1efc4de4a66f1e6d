// Runs a command with a private PostgreSQL cluster beside it:
//   node tests/postgres/with-cluster.mjs COMMAND ARGS…
// The command finds the cluster's base address (postgresql://orbilo@127.0.0.1:PORT)
// in ORBILO_TEST_POSTGRES. The cluster is stopped and removed when the command
// ends, and also when this runner is told to stop.
import { spawn } from 'node:child_process';
import { startCluster } from './cluster.mjs';

const [command, ...args] = process.argv.slice(2);
const cluster = await startCluster();
let stopped = false;
const stop = () => {
  if (!stopped) cluster.stop();
  stopped = true;
};
const child = spawn(command, args, { stdio: 'inherit', env: { ...process.env, ORBILO_TEST_POSTGRES: cluster.base } });
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP'])
  process.on(signal, () => {
    child.kill(signal);
    stop();
    process.exit(1);
  });
child.on('close', (code, signal) => {
  stop();
  process.exit(code ?? (signal ? 1 : 0));
});
