import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, seedDemo, signIn, freshDataDir } from './harness.mjs';

let server, space, web, mkt;
const demo = {};
before(async () => {
  const data = freshDataDir();
  seedDemo(data);
  server = await startServer({ data });
  for (const who of ['maya', 'leo', 'priya', 'sam', 'gina']) demo[who] = await signIn(server, `${who}@example.com`);
  const s = (await server.call('state', { space: null }, demo.maya)).body;
  space = s.space.id;
  web = s.projects.find((p) => p.code === 'WEB');
  mkt = s.projects.find((p) => p.code === 'MKT');
});
after(async () => server?.stop());

const template = (project, extra = {}) => ({
  id: 0, version: 0, project, title: 'New task', description: '', priority: 'Medium', status: 'To Do',
  assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [], ...extra,
});
const save = (token, task) => server.call('task', { space, ...task }, token);
const me = async (token) => (await server.call('state', { space }, token)).body.me.id;

test('task creates, answers the snapshot with savedTaskId and notes the creation in the feed', async () => {
  const r = await save(demo.leo, template(web.id, { title: '  Plan the sprint  ', tag: 'QA', start_date: '2026-03-01', due: '2026-03-05', checks: [{ text: 'Agenda', done: false }] }));
  assert.equal(r.status, 200, JSON.stringify(r.body));
  const saved = r.body.tasks.find((t) => t.id === r.body.savedTaskId);
  assert.equal(saved.title, 'Plan the sprint');
  assert.equal(saved.version, 1);
  assert.equal(saved.creator, await me(demo.leo));
  assert.deepEqual(saved.checks, [{ text: 'Agenda', done: false }]);
  assert.equal(r.body.feed[0].task, saved.id);
  assert.equal(r.body.feed[0].kind, 'created');
});

test('a create sent again under its request id is answered alike and kept once', async () => {
  const title = 'Sent twice by the browser';
  const again = () => server.raw({
    method: 'POST', path: '/device/task', body: JSON.stringify({ space, ...template(web.id, { title }) }),
    headers: { 'content-type': 'application/json', authorization: `Bearer ${demo.leo}`, 'orbilo-request': '7d444840-9dc0-11d1-b245-5ffdce74fad2' },
  });
  const first = await again();
  const second = await again();
  assert.equal(first.status, 200, JSON.stringify(first.body));
  assert.equal(second.status, 200, JSON.stringify(second.body));
  assert.equal(second.body.savedTaskId, first.body.savedTaskId);
  const state = (await server.call('state', { space }, demo.leo)).body;
  assert.equal(state.tasks.filter((t) => t.title === title).length, 1);
});

test('an edit bumps the version; a save with an older version is refused with 409', async () => {
  const created = (await save(demo.leo, template(web.id, { title: 'Versioned' }))).body;
  const task = created.tasks.find((t) => t.id === created.savedTaskId);
  const moved = await save(demo.priya, { ...task, status: 'Done' });
  assert.equal(moved.status, 200);
  const after = moved.body.tasks.find((t) => t.id === task.id);
  assert.equal(after.version, task.version + 1);
  assert.equal(moved.body.feed[0].kind, 'status');
  assert.match(moved.body.feed[0].body, /To Do to Done/);

  const stale = await save(demo.leo, { ...task, title: 'Overwrite' });
  assert.equal(stale.status, 409);
  assert.match(stale.body.message, /Reopen the task/);
  const now = (await server.call('state', { space }, demo.leo)).body.tasks.find((t) => t.id === task.id);
  assert.equal(now.title, 'Versioned');
  assert.equal(now.status, 'Done');
});

test('task validation refusals', async () => {
  const guestId = (await server.call('state', { space }, demo.gina)).body.me.id;
  const cases = [
    [{ title: '' }, 422],
    [{ title: 'x'.repeat(181) }, 422],
    [{ tag: 'x'.repeat(29) }, 422],
    [{ status: 'Doing' }, 422],
    [{ priority: 'Urgent' }, 422],
    [{ start_date: '2026-05-02', due: '2026-05-01' }, 422],
    [{ due: '05/01/2026' }, 422],
    [{ checks: [{ text: '', done: false }] }, 422],
    [{ assignees: [999999] }, 422],
    [{ project: mkt.id, assignees: [guestId] }, 422],
    [{ project: 999999 }, 422],
    [{ id: 999999, version: 1 }, 404],
  ];
  for (const [patch, status] of cases) {
    const r = await save(demo.leo, template(web.id, patch));
    assert.equal(r.status, status, JSON.stringify(patch));
    assert.ok(r.body.message);
  }
  const fine = await save(demo.leo, template(web.id, { assignees: [guestId], assignee: guestId }));
  assert.equal(fine.status, 200, 'a guest is assignable within an invited project');
});

test('role denials: viewer edits, guest outside its projects, member deleting another one\'s task', async () => {
  const s = (await server.call('state', { space }, demo.maya)).body;
  const mayaTask = s.tasks.find((t) => t.project === web.id && t.creator === s.me.id);
  const mktTask = s.tasks.find((t) => t.project === mkt.id);
  const cases = [
    [demo.sam, 'task', template(web.id), 403],
    [demo.sam, 'task', mayaTask, 403],
    [demo.sam, 'comment', { task: mayaTask.id, body: 'hi' }, 403],
    [demo.gina, 'task', template(mkt.id), 422],
    [demo.gina, 'task', mktTask, 404],
    [demo.gina, 'comment', { task: mktTask.id, body: 'hi' }, 404],
    [demo.leo, 'delete', mayaTask, 403],
  ];
  for (const [token, action, body, status] of cases) {
    const r = await server.call(action, { space, ...body }, token);
    assert.equal(r.status, status, `${action} ${body.title ?? body.body}`);
  }
  const guestTask = await save(demo.gina, template(web.id, { title: 'Guest can edit invited projects' }));
  assert.equal(guestTask.status, 200);
});

test('delete: by the creator or the owner', async () => {
  const own = (await save(demo.leo, template(web.id, { title: 'Mine' }))).body;
  const mine = own.tasks.find((t) => t.id === own.savedTaskId);
  const r = await server.call('delete', { space, ...mine }, demo.leo);
  assert.equal(r.status, 200);
  assert.ok(!r.body.tasks.some((t) => t.id === mine.id));
  const other = (await save(demo.priya, template(web.id, { title: 'Priya' }))).body;
  const byOwner = await server.call('delete', { space, ...other.tasks.find((t) => t.id === other.savedTaskId) }, demo.maya);
  assert.equal(byOwner.status, 200);
  assert.equal((await server.call('delete', { space, ...mine }, demo.leo)).status, 404);
});

test('comment adds a feed entry; blank comments are refused', async () => {
  const s = (await server.call('state', { space }, demo.leo)).body;
  const task = s.tasks.find((t) => t.project === web.id);
  const r = await server.call('comment', { space, task: task.id, body: '  Looks great  ' }, demo.leo);
  assert.equal(r.status, 200);
  assert.deepEqual({ kind: r.body.feed[0].kind, body: r.body.feed[0].body, task: r.body.feed[0].task }, { kind: 'comment', body: 'Looks great', task: task.id });
  assert.ok(!Number.isNaN(Date.parse(r.body.feed[0].created_at)));
  assert.equal((await server.call('comment', { space, task: task.id, body: '   ' }, demo.leo)).status, 422);
});

test('personal tasks: visible only to the creator, and only the creator makes a task personal', async () => {
  const r = await save(demo.leo, template(null, { title: 'Dentist' }));
  assert.equal(r.status, 200);
  const id = r.body.savedTaskId;
  for (const token of [demo.maya, demo.priya]) assert.ok(!(await server.call('state', { space }, token)).body.tasks.some((t) => t.id === id));
  const shared = (await save(demo.maya, template(web.id, { title: 'Shared' }))).body;
  const task = shared.tasks.find((t) => t.id === shared.savedTaskId);
  assert.equal((await save(demo.leo, { ...task, project: null })).status, 403);
});

test('without providers set up, the Git options are refused with a reason', async () => {
  const r = await save(demo.leo, template(web.id, { createIssue: true }));
  assert.equal(r.status, 422);
  assert.equal(r.body.message, 'This project has no linked Git repository.');
  const cases = [
    ['connect', { provider: 'github' }, 422, /GitHub is not set up/],
    ['github-repositories', { page: 1 }, 422, /Connect GitHub/],
    ['link-github', { project: web.id, installation: 1, githubId: 2, page: 1 }, 422, /Connect GitHub/],
    ['retry', { id: web.id, kind: 'project' }, 409, /nothing to retry/],
  ];
  for (const [action, body, status, message] of cases) {
    const g = await server.call(action, { space, ...body }, demo.maya);
    assert.equal(g.status, status, action);
    assert.match(g.body.message, message, action);
  }
});
