import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { startServer, register, seedDemo, signIn, freshDataDir } from './harness.mjs';

let server;
const demo = {};
before(async () => {
  const data = freshDataDir();
  seedDemo(data);
  server = await startServer({ data });
  for (const who of ['maya', 'leo', 'sam', 'gina']) demo[who] = await signIn(server, `${who}@example.com`);
});
after(async () => server?.stop());

const state = async (token, space = null) => (await server.call('state', { space }, token)).body;

test('the demo workspace has projects, tasks of every status, members of every role and a second workspace', async () => {
  const s = await state(demo.maya);
  assert.equal(s.space.name, 'Orbilo Demo');
  assert.ok(s.projects.length >= 4);
  for (const p of s.projects) assert.match(p.code, /^[A-Z][A-Z0-9]{1,7}$/);
  assert.ok(s.tasks.length >= 55);
  assert.deepEqual(new Set(s.tasks.map((t) => t.status)), new Set(['Backlog', 'To Do', 'In Progress', 'In Review', 'Blocked', 'Done']));
  assert.deepEqual(new Set(s.members.map((m) => m.role)), new Set(['owner', 'member', 'viewer', 'guest']));
  assert.equal(s.spaces.length, 2);
  assert.deepEqual(s.connected, []);
  assert.deepEqual(s.configured, []);
  assert.equal(s.realtime, 'orbilo', 'the snapshot names the live channel key');
  assert.ok(s.attachmentMaxBytes > 0 && s.avatarMaxBytes > 0);
  const times = s.feed.map((f) => f.created_at);
  assert.deepEqual([...times].sort().reverse(), times, 'feed is newest first');
});

const int = (v) => Number.isInteger(v);
const str = (v) => typeof v === 'string';
const orNull = (check) => (v) => v === null || check(v);
const shapes = {
  task: { id: int, version: int, project: orNull(int), title: str, description: str, priority: str, status: str, assignee: orNull(int), start_date: orNull(str), due: orNull(str), tag: str, creator: int, checks: Array.isArray, assignees: Array.isArray, attachments: Array.isArray },
  feed: { id: int, task: int, kind: str, author: int, body: str, created_at: str },
  member: { id: int, name: str, role: str },
  project: { id: int, name: str, code: str, color: str },
};
function checkShape(record, shape, where) {
  for (const [key, ok] of Object.entries(shape)) assert.ok(ok(record[key]), `${where}.${key} = ${JSON.stringify(record[key])}`);
}

test('every snapshot record has the keys and kinds the client requires, for every role', async () => {
  for (const who of ['maya', 'leo', 'sam', 'gina']) {
    const s = await state(demo[who]);
    s.tasks.forEach((t, i) => {
      checkShape(t, shapes.task, `${who} tasks[${i}]`);
      for (const c of t.checks) assert.ok(str(c.text) && typeof c.done === 'boolean');
    });
    s.feed.forEach((f, i) => checkShape(f, shapes.feed, `${who} feed[${i}]`));
    s.members.forEach((m, i) => checkShape(m, shapes.member, `${who} members[${i}]`));
    s.projects.forEach((p, i) => checkShape(p, shapes.project, `${who} projects[${i}]`));
    assert.equal(s.space.role, { maya: 'owner', leo: 'member', sam: 'viewer', gina: 'guest' }[who]);
  }
});

test('seeding twice changes nothing', async () => {
  const again = seedDemo(server.data);
  assert.match(again, /already present/);
  assert.equal((await state(demo.maya)).spaces.length, 2);
});

test('a guest sees only invited projects and its own personal tasks; personal tasks stay private', async () => {
  const owner = await state(demo.maya);
  const guest = await state(demo.gina);
  assert.equal(guest.space.role, 'guest');
  const member = guest.members.find((m) => m.id === guest.me.id);
  assert.deepEqual(guest.projects.map((p) => p.id), member.projects);
  const visible = new Set(guest.projects.map((p) => p.id));
  for (const t of guest.tasks) assert.ok(t.project === null ? t.creator === guest.me.id : visible.has(t.project));
  const ownerPersonal = owner.tasks.filter((t) => t.project === null);
  assert.ok(ownerPersonal.length > 0);
  const leo = await state(demo.leo);
  for (const t of ownerPersonal) assert.ok(!leo.tasks.some((x) => x.id === t.id));
  const hiddenTaskIds = new Set(owner.tasks.filter((t) => !guest.tasks.some((g) => g.id === t.id)).map((t) => t.id));
  for (const f of guest.feed) assert.ok(!hiddenTaskIds.has(f.task));
});

test('state of a workspace the user does not belong to answers 403 with a message', async () => {
  const stranger = await register(server);
  const r = await server.call('state', { space: (await state(demo.maya)).space.id }, stranger.access);
  assert.equal(r.status, 403);
  assert.match(r.body.message, /access/);
});

test('space creates and opens a workspace; names are checked', async () => {
  const user = await register(server);
  const r = await server.call('space', { space: user.space, name: '  Side hustle ' }, user.access);
  assert.equal(r.status, 200);
  assert.equal(r.body.space.name, 'Side hustle');
  assert.equal(r.body.space.role, 'owner');
  assert.equal(r.body.spaces.length, 2);
  for (const name of ['', '   ', 'x'.repeat(71)]) assert.equal((await server.call('space', { space: user.space, name }, user.access)).status, 422);
  // The default workspace is the one opened last.
  assert.equal((await state(user.access)).space.id, r.body.space.id);
});

test('invite codes: owner only, one use, joining opens the workspace with the role', async () => {
  const owner = await register(server);
  const joiner = await register(server);
  const refused = await server.call('invite', { space: joiner.space, role: 'owner' }, joiner.access);
  assert.equal(refused.status, 422);
  const made = await server.call('invite', { space: owner.space, role: 'viewer' }, owner.access);
  assert.equal(made.status, 200);
  assert.match(made.body.code, /^[A-Z2-7]{4}(-[A-Z2-7]{4}){3}$/);

  const joined = await server.call('join', { space: joiner.space, code: ` ${made.body.code.toLowerCase()} ` }, joiner.access);
  assert.equal(joined.status, 200, JSON.stringify(joined.body));
  assert.equal(joined.body.space.id, owner.space);
  assert.equal(joined.body.space.role, 'viewer');
  const third = await register(server);
  assert.equal((await server.call('join', { space: third.space, code: made.body.code }, third.access)).status, 422);
  assert.equal((await server.call('join', { space: third.space, code: 'NOPE-NOPE' }, third.access)).status, 422);

  const byMember = await server.call('invite', { space: owner.space, role: 'member' }, joiner.access);
  assert.equal(byMember.status, 403);
});

test('invite-project: existing access, sent mail in the outbox, validation', async () => {
  const s = await state(demo.maya);
  const web = s.projects.find((p) => p.code === 'WEB');
  const r = await server.call('invite-project', { space: s.space.id, project: web.id, emails: ['leo@example.com', 'gina@example.com', 'newbie@example.com'] }, demo.maya);
  assert.equal(r.status, 200, JSON.stringify(r.body));
  assert.equal(r.body.sent, 1);
  assert.deepEqual(r.body.existing, ['leo@example.com', 'gina@example.com']);
  assert.deepEqual(r.body.failed, []);
  const mails = readdirSync(join(server.data, 'outbox')).filter((f) => f.endsWith('.eml'));
  assert.equal(mails.length, 1);
  const mail = readFileSync(join(server.data, 'outbox', mails[0]), 'utf8');
  assert.match(mail, /^To: newbie@example.com\r$/m);
  for (const name of ['From', 'Subject', 'Date', 'Message-ID', 'MIME-Version']) assert.match(mail, new RegExp(`^${name}: \\S`, 'm'), name);
  assert.match(mail, /^Content-Type: text\/plain; charset=utf-8\r$/m);
  assert.match(mail, /\(in 48 hours\)/);
  assert.match(mail, /Website redesign/);
  const code = mail.match(/^ {4}([A-Z2-7]{4}(-[A-Z2-7]{4}){3})\r$/m)[1];

  // The invited address registers and sees that one project as a guest.
  const reg = await server.call('login', { name: 'New Bie', workspace: '', email: 'newbie@example.com', password: 'secret-pass', register: true, device: 'x' });
  const theirs = await state(reg.body.access, s.space.id);
  assert.equal(theirs.space.role, 'guest');
  assert.deepEqual(theirs.projects.map((p) => p.id), [web.id]);
  assert.equal((await server.call('join', { code }, reg.body.access)).status, 422, 'the code was used up by the registration');

  const bad = [[], ['not-an-address'], Array.from({ length: 26 }, (_, i) => `p${i}@example.com`)];
  for (const emails of bad) assert.equal((await server.call('invite-project', { space: s.space.id, project: web.id, emails }, demo.maya)).status, 422);
  assert.equal((await server.call('invite-project', { space: s.space.id, project: web.id, emails: ['x@example.com'] }, demo.leo)).status, 403);
});

test('invite-project reports failed deliveries when the outbox cannot be written', async () => {
  const data = freshDataDir();
  const broken = await startServer({ data, args: ['--outbox', '/proc/orbilo-no-such-dir'] });
  try {
    const owner = await register(broken);
    const p = await broken.call('project', { space: owner.space, name: 'Web', code: 'WEB', color: '#6958da' }, owner.access);
    const r = await broken.call('invite-project', { space: owner.space, project: p.body.projects[0].id, emails: ['a@example.com'] }, owner.access);
    assert.equal(r.status, 200);
    assert.equal(r.body.sent, 0);
    assert.deepEqual(r.body.failed, ['a@example.com']);
  } finally {
    await broken.stop();
  }
});

test('projects: create puts the new one first, codes are unique, only owners delete with the exact code', async () => {
  const owner = await register(server);
  const first = await server.call('project', { space: owner.space, color: '#6958da', code: 'WEB', name: 'Website' }, owner.access);
  assert.equal(first.status, 200);
  const second = await server.call('project', { space: owner.space, color: '#ec7a3f', code: 'APP', name: 'App' }, owner.access);
  assert.equal(second.body.projects[0].code, 'APP');
  const refusals = [
    { code: 'WEB', name: 'Again' },
    { code: 'w', name: 'Lower' },
    { code: 'TOOLONGCODE', name: 'Long' },
    { code: 'OK', name: '' },
    { code: 'OK', name: 'n'.repeat(81) },
    { code: 'OK', name: 'Colour', color: 'red;}' },
    { code: 'GIT', name: 'Git', provider: 'github', repo: 'a/b', visibility: 'private' },
  ];
  for (const body of refusals) {
    const r = await server.call('project', { space: owner.space, color: '#6958da', ...body }, owner.access);
    assert.equal(r.status, 422, JSON.stringify(body));
  }
  const taken = await server.call('project', { space: owner.space, color: '#6958da', code: 'WEB', name: 'Again' }, owner.access);
  assert.match(taken.body.message, /already uses the code WEB/);
  // Codes are unique per workspace, not across them.
  const elsewhere = await register(server);
  assert.equal((await server.call('project', { space: elsewhere.space, color: '#6958da', code: 'WEB', name: 'Web' }, elsewhere.access)).status, 200);
  const app = second.body.projects[0];
  assert.equal((await server.call('delete-project', { space: owner.space, project: app.id, code: 'app' }, owner.access)).status, 422);
  const gone = await server.call('delete-project', { space: owner.space, project: app.id, code: 'APP' }, owner.access);
  assert.equal(gone.status, 200);
  assert.deepEqual(gone.body.projects.map((p) => p.code), ['WEB']);
});

test('role denials for projects and team actions', async () => {
  const s = await state(demo.maya);
  const web = s.projects.find((p) => p.code === 'WEB');
  const cases = [
    [demo.sam, 'project', { name: 'Nope', code: 'NOPE', color: '#6958da' }],
    [demo.gina, 'project', { name: 'Nope', code: 'NOPE', color: '#6958da' }],
    [demo.leo, 'delete-project', { project: web.id, code: 'WEB' }],
    [demo.leo, 'remove', { person: s.members.find((m) => m.role === 'viewer').id }],
    [demo.sam, 'invite', { role: 'member' }],
  ];
  for (const [token, action, body] of cases) {
    const r = await server.call(action, { space: s.space.id, ...body }, token);
    assert.equal(r.status, 403, `${action} ${JSON.stringify(body)}`);
    assert.ok(r.body.message);
  }
});

test('remove takes a member out with their assignments; the owner cannot remove themself', async () => {
  const owner = await register(server);
  const other = await register(server);
  const code = (await server.call('invite', { space: owner.space, role: 'member' }, owner.access)).body.code;
  await server.call('join', { code }, other.access);
  const p = (await server.call('project', { space: owner.space, name: 'Web', code: 'WEB', color: '#6958da' }, owner.access)).body.projects[0];
  const task = { id: 0, version: 0, project: p.id, title: 'Shared', description: '', priority: 'Medium', status: 'To Do', assignee: other.id, assignees: [other.id], start_date: null, due: null, tag: '', creator: 0, checks: [] };
  await server.call('task', { space: owner.space, ...task }, owner.access);
  assert.equal((await server.call('remove', { space: owner.space, person: owner.id }, owner.access)).status, 422);
  const r = await server.call('remove', { space: owner.space, person: other.id }, owner.access);
  assert.equal(r.status, 200);
  assert.ok(!r.body.members.some((m) => m.id === other.id));
  assert.deepEqual(r.body.tasks[0].assignees, []);
  assert.equal((await server.call('state', { space: owner.space }, other.access)).status, 403);
  // The session's default falls back to a workspace the person still belongs to.
  const fallback = await server.call('state', { space: null }, other.access);
  assert.equal(fallback.status, 200);
  assert.equal(fallback.body.space.id, other.space);
  assert.ok(!fallback.body.spaces.some((x) => x.id === owner.space));
});

test('delete-space and leave-space keep at least one workspace and answer the open one', async () => {
  const user = await register(server, { workspace: 'First' });
  const solo = await server.call('delete-space', { space: user.space, current: user.space, name: 'First' }, user.access);
  assert.equal(solo.status, 422);
  const second = (await server.call('space', { space: user.space, name: 'Second' }, user.access)).body.space.id;
  assert.equal((await server.call('delete-space', { space: second, current: user.space, name: 'second' }, user.access)).status, 422);
  const deleted = await server.call('delete-space', { space: second, current: user.space, name: 'Second' }, user.access);
  assert.equal(deleted.status, 200);
  assert.equal(deleted.body.space.id, user.space);
  assert.deepEqual(deleted.body.spaces.map((x) => x.id), [user.space]);

  const owner = await register(server, { workspace: 'Shared one' });
  const code = (await server.call('invite', { space: owner.space, role: 'member' }, owner.access)).body.code;
  await server.call('join', { code }, user.access);
  assert.equal((await server.call('leave-space', { space: owner.space, current: owner.space, name: null }, owner.access)).status, 422);
  const left = await server.call('leave-space', { space: owner.space, current: owner.space, name: null }, user.access);
  assert.equal(left.status, 200);
  assert.equal(left.body.space.id, user.space);
  assert.equal((await server.call('leave-space', { space: user.space, current: user.space, name: null }, user.access)).status, 422);
});
