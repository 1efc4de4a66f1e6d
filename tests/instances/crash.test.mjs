// kill -9 of one of three servers in the middle of a burst of writes, uploads
// and deletions through HAProxy, on a cluster that keeps fsync on.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { register } from '../server/harness.mjs';
import { newTask, startBurst, until } from '../server/burst.mjs';
import { startInstances } from './instances.mjs';
import { integrityProblems } from './integrity.mjs';
import { LiveSocket } from './live-client.mjs';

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

    let afterKill = null; // acknowledged changes since the kill
    const burst = startBurst(api, { who: owner, project, holder }, {
      writers: 4,
      uploaders: 1,
      fileBytes: 128 * 1024,
      carryOn: true,
      acknowledged: () => {
        if (afterKill !== null) afterKill++;
        enough.check();
        done.check();
      },
    });
    const enough = until(() => burst.saved.length >= 60 && burst.uploaded.size >= 4);
    const done = until(() => afterKill >= 40);
    await enough.reached;
    await group.kill(group.servers[1]);
    afterKill = 0;
    await done.reached;
    await burst.stop();
    burst.assertKept((await api.call('state', { space: owner.space }, owner.access)).body);

    // The client whose server died came back through the balancer, and every client hears a change again.
    assert.ok(watchers.some((w) => w.reconnects > 0), 'a live connection was on the killed server');
    await Promise.all(watchers.map((w) => w.connected));
    const heard = watchers.map((w) => w.socket.changed(owner.space));
    assert.equal((await api.call('task', newTask(owner.space, project, 'After the crash'), owner.access)).status, 200);
    await Promise.all(heard);

    // Back on its port, the server's start removes what the crash left half-written.
    await group.restart(group.servers[1]);
    await group.balancer.until(group.servers.map((s) => s.port));
    assert.deepEqual(integrityProblems(group.sql, group.filesDir), []);
  } finally {
    watchers.forEach((w) => w.stop());
    await group.stop();
  }
});
