// kill -9 of one of three servers in the middle of a burst of writes, uploads
// and deletions through HAProxy, on a cluster that keeps fsync on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { register } from '../server/harness.mjs';
import { startInstances } from './instances.mjs';
import { integrityProblems } from './integrity.mjs';
import { LiveSocket } from './live-client.mjs';

const newTask = (space, project, title) => ({ space, id: 0, version: 0, project, title, priority: 'Medium', status: 'To Do' });

// A client's live connection through the balancer: connects again a second
// after it drops, as the app does, and signs its channel anew.
class Watcher {
  constructor(group, who) {
    this.group = group;
    this.who = who;
    this.reconnects = 0;
    this.stopped = false;
    this.connected = this.connect();
  }
  async connect() {
    for (;;) {
      const socket = new LiveSocket(this.group.balancer.port, this.group.servers[0].ca);
      const closed = socket.closed;
      try {
        const signed = await Promise.race([socket.subscribe(this.group.through, this.who.access, this.who.space), closed.then(() => null)]);
        if (signed?.status === 200) {
          this.socket = socket;
          closed.then(() => {
            if (this.stopped) return;
            this.reconnects++;
            this.connected = new Promise((r) => setTimeout(r, 1000)).then(() => this.connect());
          });
          return socket;
        }
      } catch {
        // The server went away mid-sign: try again.
      }
      socket.close();
      await new Promise((r) => setTimeout(r, 1000));
    }
  }
  stop() {
    this.stopped = true;
    this.socket?.close();
  }
}

function until(ready) {
  let wake;
  const reached = new Promise((res) => (wake = res));
  return { reached, check: () => ready() && wake() };
}

test('kill -9 of one server during a burst through the balancer loses no acknowledged write, and its clients carry on through the others', { timeout: 120000 }, async () => {
  const group = await startInstances(3, { durable: true });
  const watchers = [];
  try {
    const api = group.through;
    const owner = await register(api, { workspace: 'Crash' });
    const project = (await api.call('project', { space: owner.space, name: 'Crash', code: 'CRS', color: '#6958da' }, owner.access)).body.projects[0].id;
    const holder = (await api.call('task', newTask(owner.space, project, 'Holds files'), owner.access)).body.savedTaskId;
    // Connected first, so that the balancer puts one on each server.
    for (let i = 0; i < 3; i++) watchers.push(new Watcher(group, owner));
    await Promise.all(watchers.map((w) => w.connected));

    const saved = [];
    const uploaded = new Set();
    const removed = new Set();
    const removing = new Set();
    let killed = false;
    let stopped = false;
    let afterKill = 0;
    const enough = until(() => saved.length >= 60 && uploaded.size >= 4);
    const done = until(() => afterKill >= 40);

    const writer = async (n) => {
      for (let i = 0; !stopped; i++) {
        const title = `burst ${n}-${i}`;
        try {
          const r = await api.call('task', newTask(owner.space, project, title), owner.access);
          if (r.status === 200) {
            saved.push(title);
            if (killed) afterKill++;
          }
        } catch {
          // Its connection died with the server: an unacknowledged write, sent again as a new one.
        }
        enough.check();
        done.check();
      }
    };
    const uploader = async (n) => {
      for (let i = 0; !stopped; i++) {
        const name = `part-${n}-${i}.bin`;
        try {
          const up = await api.upload('upload-attachment', { space: String(owner.space), task: String(holder), file: { name, data: Buffer.alloc(128 * 1024, i) } }, owner.access);
          if (up.status !== 200) continue;
          const attachment = up.body.tasks.find((t) => t.id === holder).attachments.find((a) => a.name === name);
          uploaded.add(name);
          if (i % 2 === 1) {
            removing.add(name);
            const del = await api.call('delete-attachment', { space: owner.space, task: holder, attachment: attachment.id }, owner.access);
            removing.delete(name);
            if (del.status === 200) removed.add(name);
          }
        } catch {
          // As above.
        }
        enough.check();
      }
    };
    const running = [writer(1), writer(2), writer(3), writer(4), uploader(1)];
    await enough.reached;
    const victim = group.servers[1];
    await group.kill(victim);
    killed = true;
    await done.reached;
    stopped = true;
    await Promise.all(running);

    const state = (await api.call('state', { space: owner.space }, owner.access)).body;
    const titles = new Set(state.tasks.map((t) => t.title));
    for (const title of saved) assert.ok(titles.has(title), `acknowledged task ${title} is missing`);
    const attachments = new Set(state.tasks.find((t) => t.id === holder).attachments.map((a) => a.name));
    for (const name of uploaded)
      if (!removing.has(name)) assert.equal(attachments.has(name), !removed.has(name), `attachment ${name} ${removed.has(name) ? 'came back' : 'is missing'}`);

    // The client whose server died came back through the balancer, and every client hears a change again.
    assert.ok(watchers.some((w) => w.reconnects > 0), 'a live connection was on the killed server');
    await Promise.all(watchers.map((w) => w.connected));
    const heard = watchers.map((w) => w.socket.changed(owner.space));
    assert.equal((await api.call('task', newTask(owner.space, project, 'After the crash'), owner.access)).status, 200);
    await Promise.all(heard);

    // Back on its port, the server's start removes what the crash left half-written.
    await group.restart(victim);
    await group.balancer.until(group.servers.map((s) => s.port));
    assert.deepEqual(integrityProblems(group.sql, group.filesDir), []);
  } finally {
    watchers.forEach((w) => w.stop());
    await group.stop();
  }
});
