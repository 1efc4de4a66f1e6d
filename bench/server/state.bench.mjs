// `state` against this server and against the server before this work (BASELINE_SERVER_BIN),
// on copies of the same data, one after the other on the same machine: workspaces of 500,
// 5,000 and 50,000 tasks of realistic text (bench/seed.mjs). wrk drives 64 connections.
//   built afresh: nothing kept between answers (--snapshot-cache-mib 0), each answer read
//     from the database and written; the plain text, since compressing it would be the
//     encoder's figure, not the server's.
//   unchanged since the last poll: what the app asks (Brotli), nothing changed meanwhile.
//   many teams: clients of four 5,000-task workspaces polling in turn while other
//     workspaces change (a token refresh or a saved task every 20 ms), the normal case on
//     a server of many teams.
// Prints figures and its table rows; asserts nothing.
import { execFileSync } from 'node:child_process';
import { cpSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { brotliDecompressSync } from 'node:zlib';
import { freshDataDir, register, startServer } from '../../tests/server/harness.mjs';
import { bytes, median, ms, row } from '../row.mjs';
import { addWorkspace, growWorkspace } from '../seed.mjs';
import { wrk } from './wrk.mjs';

const SECONDS = Number(process.env.BENCH_SECONDS ?? 10);
const THREADS = (process.env.BENCH_THREADS ?? '1,4,8,14').split(',').map(Number);
const TEAMS = 4;
const baselineBin = process.env.BASELINE_SERVER_BIN;
const perSecond = (n) => `${Math.round(n).toLocaleString('en-US')}/s`;

// ---- the data: one owner, the workspaces, a copy for each server
const data = freshDataDir();
const seeding = await startServer({ data, keep: true, args: ['--access-ttl', '86400', '--request-rate', '0'] });
const owner = await register(seeding, { workspace: 'Busy' });
await seeding.stop();
const database = join(data, 'orbilo.db');
const grown = (tasks, name) => {
  const space = addWorkspace(database, { owner: owner.id, name });
  growWorkspace(database, { space, owner: owner.id, tasks });
  return space;
};
const small = grown(500, 'Five hundred');
const teams = Array.from({ length: TEAMS }, (_, i) => grown(5000, `Team ${i + 1}`));
const huge = grown(50000, 'Fifty thousand');
// Each team's own member polls it, as each team's clients do; the owner reads the rest.
const members = [];
{
  const joining = await startServer({ data, keep: true, args: ['--access-ttl', '86400', '--request-rate', '0'] });
  for (const space of teams) {
    const member = await register(joining);
    const code = (await joining.call('invite', { space, role: 'member' }, owner.access)).body.code;
    if ((await joining.call('join', { code }, member.access)).status !== 200) throw new Error('a team member could not join');
    members.push({ token: member.access, space });
  }
  await joining.stop();
}
const alone = (space) => [{ token: owner.access, space }];
const dirs = { now: data };
if (baselineBin) cpSync(data, (dirs.before = `${data}-before`), { recursive: true });
const programs = { now: process.env.ORBILO_SERVER_BIN, before: baselineBin };
const sides = baselineBin ? ['now', 'before'] : ['now'];

async function serve(side, threads, keep = true) {
  // Without the request limit: the clients share one address, and the figures are the server's own work.
  return startServer({ program: programs[side], data: dirs[side], keep: true, args: ['--access-ttl', '86400', '--threads', String(threads), '--request-rate', '0', ...(keep ? [] : ['--snapshot-cache-mib', '0'])] });
}

async function state(server, space, brotli) {
  const r = await server.raw({ method: 'POST', path: '/device/state', headers: { 'content-type': 'application/json', authorization: `Bearer ${owner.access}`, ...(brotli ? { 'accept-encoding': 'br' } : {}) }, body: JSON.stringify({ space }), parse: false });
  if (r.status !== 200) throw new Error(`state answered ${r.status}`);
  return r;
}

// ---- 500 tasks: built afresh and unchanged, at each thread count, both servers in turn
const figures = { now: {}, before: {} };
for (const threads of THREADS) {
  for (const side of sides) {
    for (const keep of [false, true]) {
      const server = await serve(side, threads, keep);
      try {
        await state(server, small, keep);
        const r = await wrk(server, { readers: alone(small), brotli: keep, seconds: SECONDS });
        (figures[side][threads] ??= {})[keep ? 'kept' : 'fresh'] = r.perSecond;
        console.log(`${side}: 500 tasks, ${threads} threads, ${keep ? 'unchanged (br)' : 'built afresh'}: ${perSecond(r.perSecond)}, median ${ms(r.p50)}, p99 ${ms(r.p99)}; ${r.note}`);
      } finally {
        await server.stop();
      }
    }
  }
}

// ---- 5,000 tasks at 8 threads: built afresh, unchanged, and many teams
// Each copy of the data rotates its own refresh token.
const refreshes = { now: owner.refresh, before: owner.refresh };
const writer = async (server, side) => {
  // Other teams at work: a token refresh or a saved task every 20 ms, each one a commit.
  let refresh = refreshes[side];
  let stop = false;
  let commits = 0;
  const busy = owner.space;
  const task = { space: busy, id: 0, version: 0, project: null, title: 'Elsewhere', description: '', priority: 'Low', status: 'To Do', assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [] };
  const loop = (async () => {
    while (!stop) {
      if (commits % 2) {
        const r = await server.call('refresh', { refresh });
        if (r.status === 200) refresh = r.body.refresh;
      } else await server.call('task', task, owner.access);
      commits++;
      await new Promise((ok) => setTimeout(ok, 20));
    }
  })();
  return async () => {
    stop = true;
    await loop;
    refreshes[side] = refresh;
    return commits;
  };
};
const middle = { now: {}, before: {} };
for (const side of sides) {
  for (const [mode, keep, brotli, readers] of [['fresh', false, false, alone(teams[0])], ['kept', true, true, alone(teams[0])], ['teams', true, true, members]]) {
    const server = await serve(side, 8, keep);
    try {
      const stopWriting = mode === 'teams' ? await writer(server, side) : null;
      const r = await wrk(server, { readers, brotli, seconds: SECONDS });
      const commits = stopWriting ? await stopWriting() : 0;
      middle[side][mode] = r.perSecond;
      console.log(`${side}: 5,000 tasks, 8 threads, ${mode}: ${perSecond(r.perSecond)}, median ${ms(r.p50)}${commits ? `; ${commits} commits elsewhere meanwhile` : ''}; ${r.note}`);
    } finally {
      await server.stop();
    }
  }
}

// ---- 50,000 tasks: one request at a time, after a change and unchanged
const change = (side, n) => execFileSync('sqlite3', [join(dirs[side], 'orbilo.db'), `UPDATE tasks SET title = 'Changed ${n}' WHERE id = (SELECT min(id) FROM tasks WHERE space = ${huge});`]);
const timed = async (server) => {
  const started = performance.now();
  const r = await state(server, huge, true);
  return { ms: performance.now() - started, wire: r.buffer.length, plain: r.headers['content-encoding'] === 'br' ? brotliDecompressSync(r.buffer).length : r.buffer.length };
};
const largest = {};
for (const side of sides) {
  const server = await serve(side, 8);
  try {
    const afterChange = [];
    const unchanged = [];
    for (let i = 0; i < 3; i++) {
      change(side, i);
      afterChange.push(await timed(server));
      for (let j = 0; j < 3; j++) unchanged.push(await timed(server));
    }
    const rss = Number(/^VmHWM:\s+(\d+) kB/m.exec(execFileSync('cat', [`/proc/${server.proc.pid}/status`], { encoding: 'utf8' }))[1]) / 1024;
    largest[side] = { afterChange: median(afterChange.map((t) => t.ms)), unchanged: median(unchanged.map((t) => t.ms)), wire: unchanged[0].wire, plain: unchanged[0].plain, rss };
    console.log(`${side}: 50,000 tasks, one request: after a change ${ms(largest[side].afterChange)}, unchanged ${ms(largest[side].unchanged)}; ${(largest[side].plain / 1e6).toFixed(1)} MB plain, ${(largest[side].wire / 1e6).toFixed(1)} MB on the wire; the server's peak resident memory ${rss.toFixed(0)} MiB`);
  } finally {
    await server.stop();
  }
}

// ---- the answer on the wire, and how well its text compresses
const sizes = await (async () => {
  const server = await serve('now', 2);
  try {
    const plain = (await state(server, teams[0], false)).buffer.length;
    const wire = (await state(server, teams[0], true)).buffer.length;
    return { plain, wire };
  } finally {
    await server.stop();
  }
})();
console.log(`5,000 tasks: ${bytes(sizes.plain)} plain, ${bytes(sizes.wire)} as Brotli, ${(sizes.plain / sizes.wire).toFixed(1)}:1`);

// ---- the table's rows
const rows = [];
const now = figures.now;
const before = (threads, kind) => (baselineBin ? figures.before[threads][kind] : undefined);
const at = (threads) => now[threads];
const first = THREADS[0];
for (const threads of THREADS) {
  const fresh = at(threads).fresh;
  const reference = `${perSecond(at(first).fresh)} at ${first} thread${baselineBin ? `; before this work ${perSecond(before(threads, 'fresh'))} here, ${perSecond(before(first, 'fresh'))} at ${first}` : ''}`;
  if (threads === first) {
    if (baselineBin) rows.push(row({ figure: `server state answers/s, 500 tasks, built afresh, ${threads} thread`, now: perSecond(fresh), reference: `${perSecond(before(threads, 'fresh'))} before this work`, ratio: fresh / before(threads, 'fresh'), limit: 1, atLeast: true }));
  } else if (threads === 8) {
    rows.push(row({ figure: 'server state answers/s, 500 tasks, built afresh, 8 threads against 1', now: perSecond(fresh), reference, ratio: fresh / at(first).fresh, limit: 5, atLeast: true }));
  } else if (threads > 8 && at(8)) {
    rows.push(row({ figure: `server state answers/s, 500 tasks, built afresh, ${threads} threads against 8`, now: perSecond(fresh), reference: `${perSecond(at(8).fresh)} at 8 threads`, ratio: fresh / at(8).fresh, limit: 1, atLeast: true, target: '> 1× (more than at 8)' }));
  } else {
    rows.push(row({ figure: `server state answers/s, 500 tasks, built afresh, ${threads} threads against 1`, now: perSecond(fresh), reference, ratio: fresh / at(first).fresh, limit: 1, atLeast: true, target: '> 1× (grows with threads)' }));
  }
}
if (baselineBin) {
  for (const threads of THREADS)
    rows.push(row({ figure: `server state answers/s, 500 tasks, unchanged since the last poll (br), ${threads} thread${threads > 1 ? 's' : ''}`, now: perSecond(at(threads).kept), reference: `${perSecond(before(threads, 'kept'))} before this work`, ratio: at(threads).kept / before(threads, 'kept'), limit: 2, atLeast: true }));
  const m = middle;
  rows.push(row({ figure: `server state answers/s, 5,000 tasks, ${TEAMS} teams polling while others commit, 8 threads`, now: perSecond(m.now.teams), reference: `${perSecond(m.before.teams)} before this work (built afresh: ${perSecond(m.now.fresh)} now, ${perSecond(m.before.fresh)} before)`, ratio: m.now.teams / m.before.teams, limit: 3, atLeast: true }));
  rows.push(row({ figure: 'server state answers/s, 5,000 tasks, unchanged since the last poll (br), 8 threads', now: perSecond(m.now.kept), reference: `${perSecond(m.before.kept)} before this work`, ratio: m.now.kept / m.before.kept, limit: 2, atLeast: true }));
  rows.push(row({ figure: 'server state answers/s, 5,000 tasks, built afresh, 8 threads', now: perSecond(m.now.fresh), reference: `${perSecond(m.before.fresh)} before this work`, ratio: m.now.fresh / m.before.fresh, limit: 1, atLeast: true }));
}
const l = largest.now;
rows.push(row({ figure: 'server state, 50,000 tasks, one request, unchanged since the last poll (br)', now: `${ms(l.unchanged)} (after a change ${ms(l.afterChange)})`, reference: baselineBin ? `${ms(largest.before.unchanged)} before this work (never kept)` : '100 ms (target)', ratio: l.unchanged / 100, limit: 1, target: '≤ 100 ms' }));
if (baselineBin) rows.push(row({ figure: 'server peak resident memory, serving the 50,000-task workspace', now: `${largest.now.rss.toFixed(0)} MiB`, reference: `${largest.before.rss.toFixed(0)} MiB before this work`, ratio: largest.now.rss / largest.before.rss, limit: 1 }));
rows.push(row({ figure: `server state answer, 5,000 tasks, realistic text (br on the wire)`, now: bytes(sizes.wire), reference: `${bytes(sizes.plain)} plain, ${(sizes.plain / sizes.wire).toFixed(1)}:1`, ratio: sizes.wire / sizes.plain, limit: 1, target: '< 1× (smaller)' }));
console.log(rows.join('\n'));
rmSync(data, { recursive: true, force: true });
if (dirs.before) rmSync(dirs.before, { recursive: true, force: true });
