// How much parallel photo uploads slow other people's writes: the latency of
// one member's task saves alone, then while another member keeps 8 uploads of
// a ~1.8 MB photo going. Prints figures; asserts nothing.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { startServer, register } from '../../tests/server/harness.mjs';

const uploaders = Number(process.env.BENCH_UPLOADERS ?? 8);
const saves = Number(process.env.BENCH_SAVES ?? 30);

const dir = mkdtempSync(join(tmpdir(), 'orbilo-photo-bench-'));
execFileSync('convert', ['-seed', '1', '-size', '1400x1400', 'plasma:fractal', '-quality', '97', join(dir, 'p.jpg')]);
const photo = readFileSync(join(dir, 'p.jpg'));
rmSync(dir, { recursive: true, force: true });

const server = await startServer({ args: ['--threads', String(uploaders + 2), '--request-rate', '0'] });
try {
  const alice = await register(server);
  const bob = await register(server);
  const task = (title) => ({ space: bob.space, id: 0, version: 0, project: null, title, description: '', priority: 'Medium', status: 'To Do', assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [] });

  async function saveLatencies() {
    const times = [];
    for (let i = 0; i < saves; i++) {
      const start = performance.now();
      const r = await server.call('task', task(`Save ${i}`), bob.access);
      if (r.status !== 200) throw new Error(`task save answered ${r.status}`);
      times.push(performance.now() - start);
    }
    return times.sort((a, b) => a - b);
  }
  const figures = (times) => `median ${times[times.length >> 1].toFixed(1)} ms, max ${times.at(-1).toFixed(1)} ms`;

  const alone = await saveLatencies();
  let running = true;
  const uploadTimes = [];
  let busy = 0;
  const loops = Array.from({ length: uploaders }, async () => {
    while (running) {
      const start = performance.now();
      const r = await server.upload('upload-avatar', { space: String(alice.space), avatar: { name: 'p.jpg', data: photo } }, alice.access);
      // Past the decodes running and waiting, the server says it is busy.
      if (r.status === 503) busy++;
      else if (r.status !== 200) throw new Error(`upload answered ${r.status}`);
      else uploadTimes.push(performance.now() - start);
    }
  });
  const during = await saveLatencies();
  running = false;
  await Promise.all(loops);
  uploadTimes.sort((a, b) => a - b);

  console.log(`photo of ${(photo.length / 1048576).toFixed(2)} MiB, ${uploaders} uploads at a time, ${saves} task saves each`);
  console.log(`task save alone:          ${figures(alone)}`);
  console.log(`task save during uploads: ${figures(during)}`);
  console.log(`upload (${uploadTimes.length} done, ${busy} busy): ${figures(uploadTimes)}`);
} finally {
  await server.stop();
}
