// The Git worker of two servers on one database: one at work at a time, each
// issue posted once, and a worker killed mid-post taken over by the other
// without a second post.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { register } from '../server/harness.mjs';
import { startStandIn, GITHUB_USER } from '../git-provider/stand-in.mjs';
import { lockHolder, startInstances } from './instances.mjs';

// The lock the servers' workers take turns on (server/src/git/worker.cpp).
const workerLock = 0x6f72626967697477n;

async function until(server, who, pick) {
  for (;;) {
    const found = pick((await server.call('state', { space: who.space }, who.access)).body);
    if (found) return found;
    await new Promise((r) => setTimeout(r, 100));
  }
}

test('of two servers one Git worker posts each issue once, and another takes over a post cut short by kill -9', { timeout: 120000 }, async () => {
  const provider = await startStandIn();
  const group = await startInstances(2, { env: provider.env, args: ['--git-timeout', '2', '--git-attempts', '3'] });
  try {
    const [a, b] = group.servers;
    const owner = await register(a, { workspace: 'Git' });
    // Started on one server, called back on another, as a balancer may do.
    const started = await a.call('connect', { space: owner.space, provider: 'github' }, owner.access);
    const state = new URL(started.body.url).searchParams.get('state');
    const callback = await b.raw({ path: `/api/oauth/github/callback?code=the-code&state=${encodeURIComponent(state)}`, parse: false });
    assert.equal(callback.status, 200, callback.buffer.toString());

    const project = (await b.call('project', { space: owner.space, name: 'Shared', code: 'SH', color: '#6958da' }, owner.access)).body.projects[0];
    const repos = await a.call('github-repositories', { space: owner.space, installation: 11, page: 1 }, owner.access);
    const repo = repos.body.items.find((r) => r.name === `${GITHUB_USER}/booking-api`);
    await b.call('link-github', { space: owner.space, project: project.id, installation: 11, githubId: repo.id, page: 1 }, owner.access);
    await until(a, owner, (s) => s.projects.find((p) => p.id === project.id && p.sync === 'synced'));

    const task = (server, title) =>
      server.call('task', { space: owner.space, id: 0, version: 0, project: project.id, title, priority: 'Medium', status: 'To Do', createIssue: true }, owner.access);
    const titles = ['one', 'two', 'three', 'four', 'five', 'six'];
    const ids = [];
    for (const [i, title] of titles.entries()) ids.push((await task(group.servers[i % 2], title)).body.savedTaskId);
    await until(b, owner, (s) => ids.every((id) => s.tasks.find((t) => t.id === id)?.sync === 'synced'));
    for (const title of titles) assert.equal(provider.issuesOf(`${GITHUB_USER}/booking-api`).filter((i) => i.title === title).length, 1, title);

    // The worker at work gets its post through, but never its answer, and dies.
    const holder = lockHolder(group, workerLock);
    const leader = group.servers.find((s) => holder === `orbilo-server ${s.proc.pid}`);
    assert.ok(leader, `the worker lock is held by a server (${holder})`);
    const other = group.servers.find((s) => s !== leader);
    const before = provider.calls('POST', /\/issues$/).length;
    provider.hangNext('POST', /\/issues$/);
    const cut = (await task(other, 'Across a takeover')).body.savedTaskId;
    while (provider.calls('POST', /\/issues$/).length === before) await new Promise((r) => setTimeout(r, 50));
    await group.kill(leader);

    const taken = await until(other, owner, (s) => s.tasks.find((t) => t.id === cut && t.sync === 'synced'));
    assert.ok(taken.issue > 0);
    assert.equal(provider.calls('POST', /\/issues$/).length, before + 1, 'posted exactly once');
    assert.equal(lockHolder(group, workerLock), `orbilo-server ${other.proc.pid}`);
  } finally {
    await group.stop();
    await provider.stop();
  }
});
