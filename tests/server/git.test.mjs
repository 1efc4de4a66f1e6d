import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { startServer, register, freshDataDir, onPostgres, databaseOf } from './harness.mjs';
import { startStandIn, GITHUB_USER } from '../git-provider/stand-in.mjs';

let provider;
let server;
let owner;
const gitArgs = ['--git-timeout', '2', '--git-attempts', '3'];
before(async () => {
  provider = await startStandIn();
  server = await startServer({ env: provider.env, args: gitArgs });
  owner = await register(server, { name: 'Owner' });
  await connect(owner);
});
after(async () => {
  await server?.stop();
  await provider?.stop();
});

const state = async (who, s = server) => (await s.call('state', { space: who.space }, who.access)).body;

// Waits on the snapshot, never on elapsed time alone.
async function until(who, pick, what, s = server) {
  const deadline = Date.now() + 15000;
  for (;;) {
    const snapshot = await state(who, s);
    const found = pick(snapshot);
    if (found) return found;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(snapshot.tasks?.slice(-1))}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

async function connect(who, name = 'github', s = server) {
  const started = await s.call('connect', { space: who.space, provider: name }, who.access);
  assert.equal(started.status, 200, JSON.stringify(started.body));
  const url = new URL(started.body.url);
  assert.equal(url.origin, provider.base);
  const callback = await s.raw({ path: `/api/oauth/${name}/callback?code=the-code&state=${encodeURIComponent(url.searchParams.get('state'))}`, parse: false });
  assert.equal(callback.status, 200, callback.buffer.toString());
  return url;
}

let codes = 0;
async function project(who, extra = {}) {
  const code = `G${++codes}`;
  const r = await server.call('project', { space: who.space, name: `Project ${code}`, code, color: '#6958da', ...extra }, who.access);
  assert.equal(r.status, 200, JSON.stringify(r.body));
  return r.body.projects.find((p) => p.code === code);
}

async function linkedProject(who) {
  const p = await project(who);
  const repos = await server.call('github-repositories', { space: who.space, installation: 11, page: 1 }, who.access);
  const booking = repos.body.items.find((r) => r.name === `${GITHUB_USER}/booking-api`);
  const linked = await server.call('link-github', { space: who.space, project: p.id, installation: 11, githubId: booking.id, page: 1 }, who.access);
  assert.equal(linked.status, 200, JSON.stringify(linked.body));
  return until(who, (s) => s.projects.find((x) => x.id === p.id && x.sync === 'synced'), 'the link');
}

async function saveTask(who, task, flags = {}) {
  const r = await server.call('task', { space: who.space, ...task, ...flags }, who.access);
  assert.equal(r.status, 200, JSON.stringify(r.body));
  return r.body.tasks.find((t) => t.id === r.body.savedTaskId);
}

const newTask = (projectId, title, status = 'To Do') => ({ id: 0, version: 0, project: projectId, title, description: 'Steps to reproduce', priority: 'Medium', status, assignees: [], tag: '', checks: [] });


test('the providers set up through settings are configured, with the callback addresses of this server', async () => {
  const s = await state(owner);
  assert.deepEqual(s.configured, ['github', 'gitlab']);
  assert.deepEqual(s.connected, ['github']);
  assert.equal(s.gitCallbacks.github, `https://localhost:${server.port}/api/oauth/github/callback`);
});

test('the authorization carries a signed state; a tampered, foreign or missing one connects nothing', async () => {
  const other = await register(server);
  const url = new URL((await server.call('connect', { space: other.space, provider: 'gitlab' }, other.access)).body.url);
  assert.equal(url.pathname, '/oauth/authorize');
  assert.equal(url.searchParams.get('redirect_uri'), `https://localhost:${server.port}/api/oauth/gitlab/callback`);
  const good = url.searchParams.get('state');
  const bad = [good.slice(0, -2) + (good.endsWith('A') ? 'BB' : 'AA'), ''];
  for (const value of bad) {
    const r = await server.raw({ path: `/api/oauth/gitlab/callback?code=x&state=${encodeURIComponent(value)}`, parse: false });
    assert.equal(r.status, 400);
  }
  // A state made for GitLab does not connect GitHub.
  const crossed = await server.raw({ path: `/api/oauth/github/callback?code=x&state=${encodeURIComponent(good)}`, parse: false });
  assert.equal(crossed.status, 400);
  assert.deepEqual((await state(other)).connected, []);
  assert.match(crossed.headers['content-security-policy'], /default-src 'none'/);
});

test('only the owner connects, disconnects and links; tokens never leave the server and are stored sealed', async () => {
  const member = await register(server);
  const code = (await server.call('invite', { space: owner.space, role: 'member' }, owner.access)).body.code;
  assert.equal((await server.call('join', { code }, member.access)).status, 200);
  const asMember = { ...member, space: owner.space };
  const attempts = [
    ['connect', { provider: 'github', disconnect: true }],
    ['connect', { provider: 'gitlab' }],
    ['github-repositories', { page: 1 }],
    ['link-github', { project: 1, installation: 11, githubId: 1, page: 1 }],
    ['retry', { id: 1, kind: 'task' }],
  ];
  for (const [action, body] of attempts) {
    const r = await server.call(action, { space: owner.space, ...body }, member.access);
    assert.equal(r.status, 403, `${action} by a member`);
  }
  const s = await state(owner);
  assert.deepEqual(s.connected, ['github'], 'still connected');
  assert.ok((await state(asMember)).space.role === 'member');
  const text = JSON.stringify(s);
  for (const token of provider.state.userTokens) assert.ok(!text.includes(token), 'no token in the snapshot');
  const db = onPostgres
    ? execFileSync('pg_dump', [databaseOf(server.data)], { encoding: 'latin1' })
    : readFileSync(join(server.data, 'orbilo.db')).toString('latin1') + (existsSync(join(server.data, 'orbilo.db-wal')) ? readFileSync(join(server.data, 'orbilo.db-wal')).toString('latin1') : '');
  for (const token of provider.state.userTokens) assert.ok(!db.includes(token), 'tokens are sealed at rest');
  assert.ok(!server.stderr().includes('ghu_'), 'tokens are not logged');
});

test('the picker lists accounts, then repositories page by page, with unavailable ones marked', async () => {
  provider.state.perPage = 2;
  try {
    const accounts = await server.call('github-repositories', { space: owner.space, page: 1 }, owner.access);
    assert.deepEqual(accounts.body, { items: [{ id: 11, name: GITHUB_USER }], more: false });
    const first = await server.call('github-repositories', { space: owner.space, installation: 11, page: 1 }, owner.access);
    assert.equal(first.body.items.length, 2);
    assert.equal(first.body.more, true);
    const second = await server.call('github-repositories', { space: owner.space, installation: 11, page: 2 }, owner.access);
    assert.equal(second.body.more, false);
    const old = second.body.items.find((r) => r.name === `${GITHUB_USER}/old-site`);
    assert.equal(old.unavailable, true);
    assert.equal(first.body.items[1].visibility, 'public');
  } finally {
    provider.state.perPage = null;
  }
  const failing = await server.call('github-repositories', { space: owner.space, installation: 11, page: 1 }, owner.access);
  assert.equal(failing.status, 200);
  provider.failNext('GET', /\/repositories$/, 500);
  const broken = await server.call('github-repositories', { space: owner.space, installation: 11, page: 1 }, owner.access);
  assert.equal(broken.status, 502);
  assert.match(broken.body.message, /GitHub answered/);
});

test('a task posted as an issue gets its status label; an update closes it and keeps labels people added', async () => {
  const p = await linkedProject(owner);
  assert.equal(p.repo, `${GITHUB_USER}/booking-api`);
  assert.equal(p.url, `https://github.example/${GITHUB_USER}/booking-api`);
  const saved = await saveTask(owner, newTask(p.id, 'Fix the login'), { createIssue: true, updateIssue: false });
  assert.equal(saved.sync, 'pending');
  const posted = await until(owner, (s) => s.tasks.find((t) => t.id === saved.id && t.sync === 'synced'), 'the issue');
  assert.equal(posted.issue, 1);
  assert.match(posted.url, /\/issues\/1$/);
  const [issue] = provider.issuesOf(`${GITHUB_USER}/booking-api`);
  assert.equal(issue.title, 'Fix the login');
  assert.deepEqual(issue.labels.map((l) => l.name), ['quil:to-do']);
  assert.ok(issue.body.startsWith('Steps to reproduce'));
  assert.ok(provider.calls('POST', /\/issues$/).every((c) => !c.auth.includes('ghu_')), 'issues are posted as the App');

  issue.labels.push({ name: 'customer' });
  await saveTask(owner, { ...posted, status: 'Done' }, { createIssue: false, updateIssue: true });
  await until(owner, (s) => s.tasks.find((t) => t.id === saved.id && t.sync === 'synced' && t.version === posted.version + 1), 'the update');
  assert.equal(issue.state, 'closed');
  assert.deepEqual(issue.labels.map((l) => l.name).sort(), ['customer', 'quil:done']);

  const again = await server.call('task', { space: owner.space, ...posted, version: posted.version + 1, createIssue: true }, owner.access);
  assert.equal(again.status, 409, 'one issue per task');
});

test('a refused post fails with the provider\'s message and works on retry; a passing outage is retried by itself', async () => {
  const p = await linkedProject(owner);
  provider.failNext('POST', /\/issues$/, 422, 1, 'Validation Failed');
  const saved = await saveTask(owner, newTask(p.id, 'Refused once'), { createIssue: true });
  const failed = await until(owner, (s) => s.tasks.find((t) => t.id === saved.id && t.sync === 'failed'), 'the failure');
  assert.equal(failed.error, 'GitHub answered: Validation Failed');
  const retried = await server.call('retry', { space: owner.space, id: saved.id, kind: 'task' }, owner.access);
  assert.equal(retried.status, 200, JSON.stringify(retried.body));
  await until(owner, (s) => s.tasks.find((t) => t.id === saved.id && t.sync === 'synced' && t.issue), 'the retried post');
  assert.equal((await server.call('retry', { space: owner.space, id: saved.id, kind: 'task' }, owner.access)).status, 409);

  provider.failNext('POST', /\/issues$/, 503);
  const flaky = await saveTask(owner, newTask(p.id, 'Outage'), { createIssue: true });
  await until(owner, (s) => s.tasks.find((t) => t.id === flaky.id && t.sync === 'synced'), 'the post after the outage');
});

test('a post whose answer is lost is found again instead of posted twice', async () => {
  const p = await linkedProject(owner);
  const before = provider.calls('POST', /\/issues$/).length;
  provider.hangNext('POST', /\/issues$/);
  const saved = await saveTask(owner, newTask(p.id, 'Lost answer'), { createIssue: true });
  await until(owner, (s) => s.tasks.find((t) => t.id === saved.id && t.sync === 'uncertain'), 'the uncertain state');
  const done = await until(owner, (s) => s.tasks.find((t) => t.id === saved.id && t.sync === 'synced'), 'the found issue');
  assert.equal(provider.calls('POST', /\/issues$/).length, before + 1);
  assert.equal(provider.issuesOf(`${GITHUB_USER}/booking-api`).filter((i) => i.title === 'Lost answer').length, 1);
  assert.ok(done.issue > 0);
});

test('a restart during a post resumes the work and posts the issue exactly once', async () => {
  const data = freshDataDir();
  let first = await startServer({ data, keep: true, env: provider.env, args: ['--git-timeout', '30'] });
  const who = await register(first);
  await connect(who, 'github', first);
  const p = (await first.call('project', { space: who.space, name: 'Restart', code: 'RS', color: '#6958da' }, who.access)).body.projects[0];
  const repos = await first.call('github-repositories', { space: who.space, installation: 11, page: 1 }, who.access);
  await first.call('link-github', { space: who.space, project: p.id, installation: 11, githubId: repos.body.items[0].id, page: 1 }, who.access);
  await until(who, (s) => s.projects.find((x) => x.id === p.id && x.sync === 'synced'), 'the link', first);
  const before = provider.calls('POST', /\/issues$/).length;
  provider.hangNext('POST', /\/issues$/);
  const r = await first.call('task', { space: who.space, ...newTask(p.id, 'Across a restart'), createIssue: true }, who.access);
  const id = r.body.savedTaskId;
  while (provider.calls('POST', /\/issues$/).length === before) await new Promise((res) => setTimeout(res, 50));
  first.proc.kill('SIGKILL');
  await new Promise((res) => first.proc.once('exit', res));
  const second = await startServer({ data, env: provider.env, args: gitArgs });
  try {
    const t = await until(who, (s) => s.tasks.find((x) => x.id === id && x.sync === 'synced'), 'the resumed post', second);
    assert.ok(t.issue > 0);
    assert.equal(provider.calls('POST', /\/issues$/).length, before + 1, 'posted exactly once');
  } finally {
    await second.stop();
  }
});

test('a new project can get a new GitHub or GitLab repository', async () => {
  const gh = await project(owner, { provider: 'github', repo: `${GITHUB_USER}/fresh-repo`, visibility: 'public' });
  assert.equal(gh.sync, 'pending');
  const made = await until(owner, (s) => s.projects.find((x) => x.id === gh.id && x.sync === 'synced'), 'the new repository');
  assert.equal(made.url, `https://github.example/${GITHUB_USER}/fresh-repo`);
  assert.equal(provider.calls('POST', /^\/user\/repos$/).at(-1).body.private, false);

  await connect(owner, 'gitlab');
  const gl = await project(owner, { provider: 'gitlab', repo: 'tanuki/lab-repo', visibility: 'private' });
  const lab = await until(owner, (s) => s.projects.find((x) => x.id === gl.id && x.sync === 'synced'), 'the GitLab project');
  assert.equal(lab.repo, 'tanuki/lab-repo');
  const saved = await saveTask(owner, newTask(gl.id, 'On GitLab', 'In Review'), { createIssue: true });
  const posted = await until(owner, (s) => s.tasks.find((t) => t.id === saved.id && t.sync === 'synced'), 'the GitLab issue');
  await saveTask(owner, { ...posted, status: 'Done' }, { updateIssue: true });
  await until(owner, (s) => s.tasks.find((t) => t.id === saved.id && t.version === posted.version + 1 && t.sync === 'synced'), 'the GitLab update');
  const [issue] = [...provider.state.issues.values()].flat().filter((i) => i.title === 'On GitLab');
  assert.equal(issue.state, 'closed');
  assert.deepEqual(issue.labels, ['quil:done']);
});

test('bad repository names, missing links and other roles are refused', async () => {
  const cases = [
    [{ provider: 'github', repo: '../../orgs/x' }, 422],
    [{ provider: 'github', repo: 'no-slash' }, 422],
    [{ provider: 'github', repo: 'a/b', visibility: 'internal' }, 422],
    [{ provider: 'bitbucket', repo: 'a/b' }, 422],
  ];
  for (const [extra, status] of cases) {
    const r = await server.call('project', { space: owner.space, name: 'Bad', code: 'BAD', color: '#6958da', ...extra }, owner.access);
    assert.equal(r.status, status, JSON.stringify(extra));
  }
  assert.ok(!(await state(owner)).projects.some((p) => p.code === 'BAD'), 'nothing is kept of a refused project');
  const plain = await project(owner);
  const r = await server.call('task', { space: owner.space, ...newTask(plain.id, 'No repo'), createIssue: true }, owner.access);
  assert.equal(r.status, 422);
  assert.equal(r.body.message, 'This project has no linked Git repository.');
});

test('after a disconnect the choices are refused, and the snapshot says so', async () => {
  const who = await register(server);
  await connect(who);
  const p = (await server.call('project', { space: who.space, name: 'Gone', code: 'GO', color: '#6958da' }, who.access)).body.projects[0];
  const repos = await server.call('github-repositories', { space: who.space, installation: 11, page: 1 }, who.access);
  await server.call('link-github', { space: who.space, project: p.id, installation: 11, githubId: repos.body.items[0].id, page: 1 }, who.access);
  await until(who, (s) => s.projects.find((x) => x.id === p.id && x.sync === 'synced'), 'the link');
  const off = await server.call('connect', { space: who.space, provider: 'github', disconnect: true }, who.access);
  assert.equal(off.status, 200);
  assert.equal(off.body.url, undefined);
  assert.deepEqual((await state(who)).connected, []);
  const r = await server.call('task', { space: who.space, ...newTask(p.id, 'Later'), createIssue: true }, who.access);
  assert.equal(r.status, 422);
  assert.equal(r.body.message, 'Reconnect GitHub in Integrations.');
  const plainSave = await server.call('task', { space: who.space, ...newTask(p.id, 'Later'), createIssue: false, updateIssue: false }, who.access);
  assert.equal(plainSave.status, 200);
});

test('an authorization connects once: its state with another code is refused', async () => {
  const other = await register(server);
  const url = new URL((await server.call('connect', { space: other.space, provider: 'gitlab' }, other.access)).body.url);
  const callback = (code) =>
    server.raw({ path: `/api/oauth/gitlab/callback?code=${code}&state=${encodeURIComponent(url.searchParams.get('state'))}`, parse: false });
  assert.equal((await callback('first-code')).status, 200);
  const exchanges = provider.state.calls.filter((c) => c.path === '/oauth/token').length;
  const again = await callback('someone-elses-code');
  assert.equal(again.status, 400);
  assert.match(again.buffer.toString(), /not valid or has expired/);
  assert.equal(provider.state.calls.filter((c) => c.path === '/oauth/token').length, exchanges, 'the second code was never exchanged');
  assert.deepEqual((await state(other)).connected, ['gitlab']);
});

test('a repository address that is not a web address is not kept', async () => {
  const repos = provider.state.repos.get(11);
  repos.push({ ...repos[0], id: 9901, full_name: `${GITHUB_USER}/scripted`, html_url: 'javascript:alert(1)' });
  try {
    const p = await project(owner);
    const linked = await server.call('link-github', { space: owner.space, project: p.id, installation: 11, githubId: 9901, page: 1 }, owner.access);
    assert.equal(linked.status, 200, JSON.stringify(linked.body));
    const synced = await until(owner, (s) => s.projects.find((x) => x.id === p.id && x.sync === 'synced'), 'the link');
    assert.equal(synced.repo, `${GITHUB_USER}/scripted`);
    assert.ok(!synced.url, `no address kept: ${synced.url}`);
  } finally {
    repos.pop();
  }
});
