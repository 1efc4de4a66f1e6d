// Profile photos against the server's real limits (2 MiB by default), through
// the real HTTPS stack.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync, mkdtempSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { deflateSync, crc32 } from 'node:zlib';
import { startServer, register } from './harness.mjs';

const root = resolve(import.meta.dirname, '../..');
const unreadable = 'This image could not be read. Choose another photo.';

const photoMax = 2 * 1024 * 1024;
let server, alice, bob;

// A real picture made by ImageMagick, decoded end to end by the server.
function picture(args, ext) {
  const dir = mkdtempSync(join(tmpdir(), 'orbilo-photo-'));
  const file = join(dir, `photo.${ext}`);
  execFileSync('convert', [...args, file]);
  const bytes = readFileSync(file);
  rmSync(dir, { recursive: true, force: true });
  return bytes;
}

function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([length, body, crc]);
}

// A valid 20000×20000 black-and-white PNG of a few dozen kilobytes: 400
// megapixels once decoded.
function pngBomb(side = 20000) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(side, 0);
  header.writeUInt32BE(side, 4);
  header[8] = 1; // bit depth
  const raw = Buffer.alloc(side * (1 + Math.ceil(side / 8)));
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(raw, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

const upload = (who, data, name = 'me.png', type = 'image/png') =>
  server.upload('upload-avatar', { space: String(who.space), avatar: { name, type, data } }, who.access);

// The server's picture decoders now running: its child processes named after the
// program (the kernel keeps 15 characters of a name).
function decoders() {
  const pids = [];
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    let stat;
    try {
      stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    } catch {
      continue; // ended meanwhile
    }
    const name = stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')'));
    const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
    if (parent === server.proc.pid && name === 'orbilo-thumbnai') pids.push(Number(pid));
  }
  return pids;
}

async function until(condition) {
  while (!condition()) await new Promise((r) => setTimeout(r, 5));
}

const storedFiles = () => (existsSync(join(server.data, 'files')) ? readdirSync(join(server.data, 'files')) : []);

before(async () => {
  server = await startServer();
  alice = await register(server);
  bob = await register(server);
  const code = (await server.call('invite', { space: alice.space, role: 'member' }, alice.access)).body.code;
  await server.call('join', { code }, bob.access);
});
after(async () => server?.stop());

test('a large real photo is accepted at the default limit and only its thumbnail is kept', async () => {
  const s = (await server.call('state', { space: alice.space }, alice.access)).body;
  assert.equal(s.avatarMaxBytes, photoMax);
  const photo = picture(['-seed', '7', '-size', '1000x1000', 'plasma:fractal', '-quality', '95'], 'jpg');
  assert.ok(photo.length > 512 * 1024 && photo.length < photoMax, `photo of ${photo.length} bytes`);
  const up = await upload(alice, photo, 'holiday.jpg', 'image/jpeg');
  assert.equal(up.status, 200, JSON.stringify(up.body));
  assert.match(up.body.me.avatar_url, /^data:image\/jpeg;base64,/);
  assert.deepEqual(storedFiles(), []);
});

test('pictures are checked by content, whatever their name says', async () => {
  const webp = await upload(bob, picture(['-size', '600x400', 'plasma:fractal'], 'webp'), 'me.webp', 'image/webp');
  assert.equal(webp.status, 200, JSON.stringify(webp.body));
  const refusals = [
    ['an SVG named .png', '<svg xmlns="http://www.w3.org/2000/svg" onload="alert(1)"/>', /PNG, JPEG or WebP/],
    ['HTML named .png', '<!doctype html><script>alert(1)</script>', /PNG, JPEG or WebP/],
    ['a GIF', picture(['-size', '40x40', 'xc:red'], 'gif'), /PNG, JPEG or WebP/],
    ['a PNG cut after its header', picture(['-size', '300x300', 'gradient:red-blue'], 'png').subarray(0, 40), /could not be read/],
    ['a bare PNG signature', Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]), /could not be read/],
  ];
  for (const [what, data, message] of refusals) {
    const r = await upload(bob, data);
    assert.equal(r.status, 422, what);
    assert.match(r.body.message, message, what);
  }
  const after = (await server.call('state', { space: bob.space }, bob.access)).body;
  assert.equal(after.me.avatar_url, webp.body.me.avatar_url);
});

test('a decompression bomb is refused by its declared size', async () => {
  const bomb = pngBomb();
  assert.ok(bomb.length < 200 * 1024);
  const r = await upload(alice, bomb);
  assert.equal(r.status, 422);
  assert.equal(r.body.message, 'Choose a photo of at most 40 megapixels.');
});

test('a photo near 2 MiB is accepted and one byte over the limit is refused', async () => {
  const photo = picture(['-seed', '1', '-size', '1400x1400', 'plasma:fractal', '-quality', '97'], 'jpg');
  assert.ok(photo.length > 1536 * 1024 && photo.length < photoMax, `photo of ${photo.length} bytes`);
  const up = await upload(alice, photo, 'big.jpg', 'image/jpeg');
  assert.equal(up.status, 200, JSON.stringify(up.body));

  const tooLong = await upload(alice, Buffer.alloc(photoMax + 1, 0xff));
  assert.equal(tooLong.status, 413);
  assert.equal(tooLong.body.message, 'Choose a photo that is 2 MB or smaller.');
});

test('uploads in parallel leave other people free to write, and refuse a sender who is not signed in', async () => {
  const photo = picture(['-seed', '3', '-size', '3000x2000', 'plasma:fractal', '-quality', '60'], 'jpg');
  const uploads = Array.from({ length: 8 }, () => upload(alice, photo));
  const task = server.call('task', { space: bob.space, id: 0, version: 0, project: null, title: 'Written meanwhile', description: '', priority: 'Medium', status: 'To Do', assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [] }, bob.access);
  const [saved, ...answers] = await Promise.all([task, ...uploads]);
  assert.equal(saved.status, 200, JSON.stringify(saved.body));
  for (const a of answers) assert.equal(a.status, 200, JSON.stringify(a.body));

  const anonymous = await upload({ space: alice.space, access: 'nobody' }, photo);
  assert.equal(anonymous.status, 401);
});

// Found by fuzzing: arithmetic-coded and cut short, it once kept the decoder busy
// without end, and four uploads of it held every thread of the server.
const endlessDecode = readFileSync(join(root, 'fuzz/corpus/image/jpeg-arithmetic-endless-decode'));

test('the photo that once stopped the server, sent four times at once, is refused while others are served', { timeout: 60_000 }, async () => {
  const uploads = Promise.all(Array.from({ length: 4 }, () => upload(alice, endlessDecode, 'me.jpg', 'image/jpeg')));
  const state = await server.call('state', { space: bob.space }, bob.access);
  assert.equal(state.status, 200);
  for (const r of await uploads) {
    assert.equal(r.status, 422);
    assert.equal(r.body.message, unreadable);
  }
});

test('while photos decode in processes of their own, other people are answered', { timeout: 120_000 }, async () => {
  // 40 megapixels, the most accepted: each takes the decoder a good part of a second.
  const large = picture(['-size', '6300x6300', 'xc:white', '-fill', 'red', '-draw', 'circle 3150,3150 3150,200'], 'png');
  let answered = 0;
  const uploads = Array.from({ length: 4 }, () => upload(alice, large).then((r) => (answered++, r)));
  await until(() => decoders().length > 0);
  const state = await server.call('state', { space: bob.space }, bob.access);
  assert.equal(state.status, 200);
  assert.ok(answered < 4 && decoders().length > 0, 'answered while the uploads were still decoding');
  for (const r of await Promise.all(uploads)) assert.equal(r.status, 200, JSON.stringify(r.body));
  assert.deepEqual(decoders(), [], 'no decoder outlives its upload');
});
