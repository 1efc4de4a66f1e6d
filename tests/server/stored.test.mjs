import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer, register, onPostgres } from './harness.mjs';

// An outbox outside the data folder, so the folder's own mode protects nothing.
const outbox = mkdtempSync(join(tmpdir(), 'orbilo-outbox-'));
let server, owner, project, task;

before(async () => {
  server = await startServer({ args: ['--outbox', outbox] });
  owner = await register(server);
  project = (await server.call('project', { space: owner.space, name: 'Kept', code: 'KEPT', color: '#6958da' }, owner.access)).body.projects[0];
  task = (await server.call('task', { space: owner.space, id: 0, version: 0, project: project.id, title: 'Files', description: '', priority: 'Medium', status: 'To Do', assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [] }, owner.access)).body.savedTaskId;
});
after(async () => {
  await server?.stop();
  rmSync(outbox, { recursive: true, force: true });
});

const mode = (path) => (statSync(path).mode & 0o777).toString(8);

test('the database, stored files and mailed invitations are readable by the server alone', async () => {
  const up = await server.upload('upload-attachment', { task: String(task), space: String(owner.space), file: { name: 'notes.txt', data: 'private' } }, owner.access);
  assert.equal(up.status, 200, JSON.stringify(up.body));
  const invited = await server.call('invite-project', { space: owner.space, project: project.id, emails: ['someone.new@example.com'] }, owner.access);
  assert.equal(invited.body.sent, 1, JSON.stringify(invited.body));

  const mails = readdirSync(outbox).filter((f) => f.endsWith('.eml'));
  assert.equal(mails.length, 1);
  const stored = readdirSync(join(server.data, 'files'));
  assert.ok(stored.length >= 1);
  const database = onPostgres ? [] : [join(server.data, 'orbilo.db')];
  const files = [join(outbox, mails[0]), ...database, ...stored.map((f) => join(server.data, 'files', f))];
  for (const file of files) assert.equal(mode(file), '600', file);
});

test('attachment names lose the marks that reorder how they read', async () => {
  const up = await server.upload('upload-attachment', { task: String(task), space: String(owner.space), file: { name: 'invoice\u202Efdp.exe', data: 'x' } }, owner.access);
  assert.equal(up.status, 200, JSON.stringify(up.body));
  assert.equal(up.body.tasks.find((t) => t.id === task).attachments.at(-1).name, 'invoicefdp.exe');
});
