import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, register, onPostgres } from './harness.mjs';

const attachmentMax = 4096;
const avatarMax = 200000;
let server, owner, member, viewer, task;

// A real PNG made by ImageMagick, so decoding is exercised end to end.
function png() {
  const dir = mkdtempSync(join(tmpdir(), 'orbilo-png-'));
  const file = join(dir, 'photo.png');
  execFileSync('convert', ['-size', '300x200', 'gradient:blue-yellow', file]);
  const bytes = readFileSync(file);
  rmSync(dir, { recursive: true, force: true });
  return bytes;
}

before(async () => {
  server = await startServer({ args: ['--attachment-max-bytes', String(attachmentMax), '--avatar-max-bytes', String(avatarMax)] });
  owner = await register(server);
  member = await register(server);
  viewer = await register(server);
  for (const [who, role] of [[member, 'member'], [viewer, 'viewer']]) {
    const code = (await server.call('invite', { space: owner.space, role }, owner.access)).body.code;
    await server.call('join', { code }, who.access);
  }
  const p = (await server.call('project', { space: owner.space, name: 'Web', code: 'WEB', color: '#6958da' }, owner.access)).body.projects[0];
  const saved = (await server.call('task', { space: owner.space, id: 0, version: 0, project: p.id, title: 'Files', description: '', priority: 'Medium', status: 'To Do', assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [] }, owner.access)).body;
  task = saved.savedTaskId;
});
after(async () => server?.stop());

test('the snapshot announces the configured size limits', async () => {
  const s = (await server.call('state', { space: owner.space }, owner.access)).body;
  assert.equal(s.attachmentMaxBytes, attachmentMax);
  assert.equal(s.avatarMaxBytes, avatarMax);
});

test('upload, signed download as a file, and removal by the uploader', async () => {
  const up = await server.upload('upload-attachment', { task: String(task), space: String(owner.space), file: { name: '../../Report Q1 é.txt', data: 'hello file' } }, member.access);
  assert.equal(up.status, 200, JSON.stringify(up.body));
  const att = up.body.tasks.find((t) => t.id === task).attachments.at(-1);
  assert.equal(att.name, 'Report Q1 é.txt');
  assert.equal(att.uploader, member.id);
  assert.equal(up.body.feed[0].kind, 'attachment');

  const link = await server.call('download-attachment', { space: owner.space, task, attachment: att.id }, viewer.access);
  assert.equal(link.status, 200);
  assert.match(link.body.url, /^https:\/\/localhost:\d+\/files\//);
  const file = await server.raw({ url: link.body.url });
  assert.equal(file.status, 200);
  assert.equal(file.buffer.toString(), 'hello file');
  assert.match(file.headers['content-disposition'], /^attachment;/);
  const forged = await server.raw({ url: link.body.url.replace(/signature=(.)/, (_, first) => `signature=${first === 'A' ? 'B' : 'A'}`) });
  assert.equal(forged.status, 404);

  assert.equal((await server.call('delete-attachment', { space: owner.space, task, attachment: att.id }, viewer.access)).status, 403);
  const removed = await server.call('delete-attachment', { space: owner.space, task, attachment: att.id }, member.access);
  assert.equal(removed.status, 200);
  assert.deepEqual(removed.body.tasks.find((t) => t.id === task).attachments, []);
  assert.equal((await server.raw({ url: link.body.url })).status, 404);

  // The next upload takes the freed id; the old address must not serve the new file.
  const next = await server.upload('upload-attachment', { task: String(task), space: String(owner.space), file: { name: 'next.txt', data: 'another file' } }, member.access);
  const reused = next.body.tasks.find((t) => t.id === task).attachments.at(-1);
  // SQLite hands the freed id out again; PostgreSQL never does.
  if (!onPostgres) assert.equal(reused.id, att.id);
  assert.equal((await server.raw({ url: link.body.url })).status, 404);
  const fresh = await server.call('download-attachment', { space: owner.space, task, attachment: reused.id }, viewer.access);
  assert.equal((await server.raw({ url: fresh.body.url })).buffer.toString(), 'another file');
  assert.equal((await server.call('delete-attachment', { space: owner.space, task, attachment: reused.id }, member.access)).status, 200);
});

test('attachment refusals: too large, viewer, another member removing', async () => {
  const big = await server.upload('upload-attachment', { task: String(task), space: String(owner.space), file: { name: 'big.bin', data: Buffer.alloc(attachmentMax + 1) } }, member.access);
  assert.equal(big.status, 413);
  assert.match(big.body.message, /MB or smaller/);
  const exact = await server.upload('upload-attachment', { task: String(task), space: String(owner.space), file: { name: 'exact.bin', data: Buffer.alloc(attachmentMax) } }, owner.access);
  assert.equal(exact.status, 200);
  const byViewer = await server.upload('upload-attachment', { task: String(task), space: String(owner.space), file: { name: 'v.txt', data: 'x' } }, viewer.access);
  assert.equal(byViewer.status, 403);
  const att = exact.body.tasks.find((t) => t.id === task).attachments.at(-1);
  assert.equal((await server.call('delete-attachment', { space: owner.space, task, attachment: att.id }, member.access)).status, 403);
  const noFile = await server.upload('upload-attachment', { task: String(task), space: String(owner.space) }, owner.access);
  assert.equal(noFile.status, 400);
});

test('avatars: seed, photo shown as a data: thumbnail, reset', async () => {
  const seeded = await server.call('save-avatar', { space: owner.space, seed: 'sunny-fox' }, member.access);
  assert.equal(seeded.status, 200);
  assert.equal(seeded.body.me.avatar_seed, 'sunny-fox');

  const photo = await server.upload('upload-avatar', { space: String(owner.space), avatar: { name: 'me.gif', type: 'image/gif', data: png() } }, member.access);
  assert.equal(photo.status, 200, JSON.stringify(photo.body));
  assert.match(photo.body.me.avatar_url, /^data:image\/jpeg;base64,/);
  const seenByOwner = (await server.call('state', { space: owner.space }, owner.access)).body.members.find((m) => m.id === member.id);
  assert.equal(seenByOwner.avatar_url, photo.body.me.avatar_url);

  const notImage = await server.upload('upload-avatar', { space: String(owner.space), avatar: { name: 'x.png', type: 'image/png', data: '<svg onload=alert(1)>' } }, member.access);
  assert.equal(notImage.status, 422);
  const tooBig = await server.upload('upload-avatar', { space: String(owner.space), avatar: { name: 'x.png', data: Buffer.concat([png(), Buffer.alloc(avatarMax)]) } }, member.access);
  assert.equal(tooBig.status, 413);

  const reset = await server.call('reset-avatar', { space: owner.space }, member.access);
  assert.equal(reset.status, 200);
  assert.equal(reset.body.me.avatar_url, undefined);
  assert.equal(reset.body.me.avatar_seed, 'sunny-fox');
});

// What is on disk in the server's file store.
const storedFiles = () => new Set(readdirSync(join(server.data, 'files')));

async function taskWithFile(who, space, project, title) {
  const saved = await server.call('task', { space, id: 0, version: 0, project, title, description: '', priority: 'Medium', status: 'To Do', assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [] }, who.access);
  assert.equal(saved.status, 200, JSON.stringify(saved.body));
  const before = storedFiles();
  const up = await server.upload('upload-attachment', { task: String(saved.body.savedTaskId), space: String(space), file: { name: `${title}.txt`, data: title } }, who.access);
  assert.equal(up.status, 200, JSON.stringify(up.body));
  const added = [...storedFiles()].filter((name) => !before.has(name));
  assert.equal(added.length, 1);
  return added[0];
}

test('deleting a project or a workspace and leaving one remove the stored files of what went, and only those', async () => {
  const a = await register(server, { workspace: 'Keep' });
  const b = await register(server);
  const doomed = (await server.call('space', { space: a.space, name: 'Doomed' }, a.access)).body.space.id;
  const code = (await server.call('invite', { space: doomed, role: 'member' }, a.access)).body.code;
  await server.call('join', { code }, b.access);
  const project = async (space, projectCode) =>
    (await server.call('project', { space, color: '#6958da', code: projectCode, name: projectCode }, a.access)).body.projects[0].id;
  const kept = await project(a.space, 'KEEP');
  const gone = await project(a.space, 'GONE');
  const inDoomed = await project(doomed, 'DOOM');

  const keptFile = await taskWithFile(a, a.space, kept, 'kept');
  const goneFile = await taskWithFile(a, a.space, gone, 'gone');
  const doomedFile = await taskWithFile(b, doomed, inDoomed, 'doomed');
  const personalFile = await taskWithFile(b, doomed, null, 'personal');

  // Refusals remove nothing.
  assert.equal((await server.call('delete-project', { space: a.space, project: gone, code: 'gone' }, a.access)).status, 422);
  assert.equal((await server.call('delete-space', { space: doomed, current: a.space, name: 'doomed' }, a.access)).status, 422);
  for (const file of [keptFile, goneFile, doomedFile, personalFile]) assert.ok(storedFiles().has(file));

  assert.equal((await server.call('delete-project', { space: a.space, project: gone, code: 'GONE' }, a.access)).status, 200);
  assert.ok(!storedFiles().has(goneFile));

  // Leaving takes the member's personal tasks with it; the shared ones stay.
  assert.equal((await server.call('leave-space', { space: doomed, current: doomed, name: null }, b.access)).status, 200);
  assert.ok(!storedFiles().has(personalFile));
  assert.ok(storedFiles().has(doomedFile));

  assert.equal((await server.call('delete-space', { space: doomed, current: a.space, name: 'Doomed' }, a.access)).status, 200);
  assert.ok(!storedFiles().has(doomedFile));
  assert.ok(storedFiles().has(keptFile));
});
