// Drives `state` with wrk: 64 kept connections over TLS, the requests cycling through
// the given workspaces, as many teams' clients polling would. wrk decrypts and counts
// every answer; the figures are answers per second and latency.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const CONNECTIONS = 64;

// CPU seconds a process has used so far (Linux).
const cpuSeconds = (pid) => {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (Number(fields[11]) + Number(fields[12])) / 100;
};

/**
 * `seconds` of `state` requests, each reader ({ token, space }) of `readers` in turn, asking
 * for Brotli when `brotli` (as the app does) and for the plain text otherwise, from `threads`
 * client threads. Runs beside the caller's own work. Throws when any answer was not a success.
 */
export async function wrk(server, { readers, brotli, seconds, threads = 4 }) {
  const dir = mkdtempSync(join(tmpdir(), 'orbilo-wrk-'));
  const script = join(dir, 'state.lua');
  writeFileSync(
    script,
    `local readers = {
${readers.map(({ token, space }) => `  { body = '{"space":${Number(space)}}', headers = { ["Content-Type"] = "application/json", ["Authorization"] = "Bearer ${token}"${brotli ? ', ["Accept-Encoding"] = "br"' : ''} } },`).join('\n')}
}
local next = 0
request = function()
  next = next % #readers + 1
  return wrk.format("POST", nil, readers[next].headers, readers[next].body)
end
done = function(summary, latency)
  local e = summary.errors
  io.write(string.format("RESULT %d %d %d %d %d %d\\n", summary.requests, summary.duration,
    e.status + e.connect + e.read + e.write + e.timeout, latency:percentile(50), latency:percentile(99), summary.bytes))
end
`,
  );
  // Other work on the machine takes cores from both sides: the load and the server's own use say how much.
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ')[0];
  const cpuBefore = cpuSeconds(server.proc.pid);
  try {
    const { stdout: out } = await promisify(execFile)('wrk', ['-t', String(threads), '-c', String(CONNECTIONS), '-d', `${seconds}s`, '--timeout', '30s', '-s', script, `https://127.0.0.1:${server.port}/device/state`], { encoding: 'utf8' });
    const m = /RESULT (\d+) (\d+) (\d+) (\d+) (\d+) (\d+)/.exec(out);
    if (!m) throw new Error(`wrk printed no result:\n${out}`);
    const [requests, micros, errors, p50, p99] = m.slice(1).map(Number);
    if (errors) throw new Error(`${errors} of ${requests} state requests failed:\n${out}`);
    const cores = (cpuSeconds(server.proc.pid) - cpuBefore) / (micros / 1e6);
    return { perSecond: requests / (micros / 1e6), p50: p50 / 1000, p99: p99 / 1000, note: `server busy ${cores.toFixed(1)} cores, load ${load} before` };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
