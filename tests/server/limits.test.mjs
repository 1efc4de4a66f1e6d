import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, register } from './harness.mjs';

// The shipped limits, not test-sized ones: a shrunken limit once hid that no
// body over Beast's own 1 MiB default got an answer.
const MiB = 1024 * 1024;
const attachmentMax = 10 * MiB;
const avatarMax = 2 * MiB;
const jsonMax = 1 * MiB;
let server, owner, task;

// Noise does not compress: an 800×800 PNG of it is about 1.8 MiB.
function bigPng() {
  const dir = mkdtempSync(join(tmpdir(), 'orbilo-png-'));
  const file = join(dir, 'photo.png');
  execFileSync('convert', ['-seed', '1', '-size', '800x800', 'xc:', '+noise', 'Random', '-depth', '8', `PNG24:${file}`]);
  const bytes = readFileSync(file);
  rmSync(dir, { recursive: true, force: true });
  return bytes;
}

before(async () => {
  server = await startServer();
  owner = await register(server);
  const p = (await server.call('project', { space: owner.space, name: 'Big', code: 'BIG', color: '#6958da' }, owner.access)).body.projects[0];
  task = (await server.call('task', { space: owner.space, id: 0, version: 0, project: p.id, title: 'Files', description: '', priority: 'Medium', status: 'To Do', assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [] }, owner.access)).body.savedTaskId;
});
after(async () => server?.stop());

const attach = (data, name = 'big.bin') =>
  server.upload('upload-attachment', { task: String(task), space: String(owner.space), file: { name, data } }, owner.access);

test('the snapshot announces the shipped limits', async () => {
  const s = (await server.call('state', { space: owner.space }, owner.access)).body;
  assert.equal(s.attachmentMaxBytes, attachmentMax);
  assert.equal(s.avatarMaxBytes, avatarMax);
});

test('bodies up to each limit are taken, larger ones answer 413 and the server keeps serving', async () => {
  const exact = await attach(Buffer.alloc(attachmentMax, 7));
  assert.equal(exact.status, 200, JSON.stringify(exact.body));
  assert.equal(exact.body.tasks.find((t) => t.id === task).attachments.at(-1).size, attachmentMax);

  const over = await attach(Buffer.alloc(attachmentMax + 1));
  assert.equal(over.status, 413);
  assert.match(over.body.message, /MB or smaller/);
  const farOver = await attach(Buffer.alloc(attachmentMax + MiB));
  assert.equal(farOver.status, 413);
  assert.equal(farOver.body.message, 'The request is too large.');

  const png = bigPng();
  assert.ok(png.length > MiB && png.length < avatarMax, `photo of ${png.length} bytes`);
  const photo = await server.upload('upload-avatar', { space: String(owner.space), avatar: { name: 'me.png', type: 'image/png', data: png } }, owner.access);
  assert.equal(photo.status, 200, JSON.stringify(photo.body));
  const bigPhoto = await server.upload('upload-avatar', { space: String(owner.space), avatar: { name: 'me.png', data: Buffer.alloc(avatarMax + MiB) } }, owner.access);
  assert.equal(bigPhoto.status, 413);

  // Padding the snapshot request to the byte: unknown fields are ignored.
  const json = (size) => {
    const head = JSON.stringify({ space: owner.space, pad: '' });
    return head.replace('""', `"${'x'.repeat(size - head.length)}"`);
  };
  assert.equal((await server.call('state', JSON.parse(json(jsonMax)), owner.access)).status, 200);
  assert.equal((await server.call('state', JSON.parse(json(jsonMax + 1)), owner.access)).status, 413);
  assert.equal((await server.call('state', { space: owner.space }, owner.access)).status, 200);
});

test('a chunked body is held to the same limit as one with a length', async () => {
  const chunked = (data) => {
    const boundary = 'orbilochunked';
    const body = Buffer.concat([
      Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="task"\r\n\r\n${task}\r\n--${boundary}\r\nContent-Disposition: form-data; name="space"\r\n\r\n${owner.space}\r\n`),
      Buffer.from(`--${boundary}\r\nContent-Disposition: form-data; name="file"; filename="chunked.bin"\r\nContent-Type: application/octet-stream\r\n\r\n`),
      data,
      Buffer.from(`\r\n--${boundary}--\r\n`),
    ]);
    return server.raw({ method: 'POST', path: '/device/upload-attachment', chunked: true, body, headers: { 'content-type': `multipart/form-data; boundary=${boundary}`, authorization: `Bearer ${owner.access}` } });
  };
  assert.equal((await chunked(Buffer.alloc(2 * MiB, 1))).status, 200);
  assert.equal((await chunked(Buffer.alloc(attachmentMax + MiB))).status, 413);
});
