// Writers, uploaders and deleters that keep changing one workspace until they
// are stopped, keeping count of only what the server acknowledged, for tests
// that kill servers in the middle. ids are reused after a deletion, so
// attachments are counted by name.
import assert from 'node:assert/strict';

export const newTask = (space, project, title) => ({
  space, id: 0, version: 0, project, title, description: '', priority: 'Medium', status: 'To Do',
  assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [],
});

// Resolves once `ready()` holds, checking after every acknowledged write.
export function until(ready) {
  let wake;
  const reached = new Promise((res) => (wake = res));
  return { reached, check: () => ready() && wake() };
}

/**
 * `api` takes the requests (a server, or a balancer in front of servers); `who`
 * the owner of the workspace, `project` and `holder` (the task that holds the
 * files). A request whose connection died is an unacknowledged change: with
 * `carryOn` the next one is sent all the same (the balancer hands it to another
 * server), otherwise that loop ends (its server is gone). `acknowledged` runs
 * after each acknowledged change.
 */
export function startBurst(api, { who, project, holder }, { writers = 3, uploaders = 2, fileBytes = 256 * 1024, carryOn = false, acknowledged = () => {} } = {}) {
  const burst = {
    saved: [], // titles of acknowledged task saves
    uploaded: new Set(), // names of acknowledged uploads
    removed: new Set(), // names whose deletion was acknowledged
    removing: new Set(), // deletion sent, no answer yet: a kill may come before or after its commit
  };
  let stopped = false;
  const writer = async (n) => {
    for (let i = 0; !stopped; i++) {
      const title = `burst ${n}-${i}`;
      try {
        const r = await api.call('task', newTask(who.space, project, title), who.access);
        if (r.status === 200) {
          burst.saved.push(title);
          acknowledged();
        }
      } catch {
        if (!carryOn) return;
      }
    }
  };
  const uploader = async (n) => {
    for (let i = 0; !stopped; i++) {
      const name = `part-${n}-${i}.bin`;
      try {
        const up = await api.upload('upload-attachment', { space: String(who.space), task: String(holder), file: { name, data: Buffer.alloc(fileBytes, i) } }, who.access);
        if (up.status !== 200) continue;
        const attachment = up.body.tasks.find((t) => t.id === holder).attachments.find((a) => a.name === name);
        burst.uploaded.add(name);
        acknowledged();
        if (i % 2 === 1) {
          burst.removing.add(name);
          const del = await api.call('delete-attachment', { space: who.space, task: holder, attachment: attachment.id }, who.access);
          burst.removing.delete(name);
          if (del.status === 200) {
            burst.removed.add(name);
            acknowledged();
          }
        }
      } catch {
        if (!carryOn) return;
      }
    }
  };
  const running = [
    ...Array.from({ length: writers }, (_, n) => writer(n + 1)),
    ...Array.from({ length: uploaders }, (_, n) => uploader(n + 1)),
  ];
  burst.stop = async () => {
    stopped = true;
    await Promise.all(running);
  };
  /** Every acknowledged change is in the snapshot: saved tasks there, removed files gone, kept files there. */
  burst.assertKept = (state) => {
    const titles = new Set(state.tasks.map((t) => t.title));
    for (const title of burst.saved) assert.ok(titles.has(title), `acknowledged task ${title} is missing`);
    const attachments = new Set(state.tasks.find((t) => t.id === holder).attachments.map((a) => a.name));
    for (const name of burst.uploaded)
      if (!burst.removing.has(name)) assert.equal(attachments.has(name), !burst.removed.has(name), `attachment ${name} ${burst.removed.has(name) ? 'came back' : 'is missing'}`);
  };
  return burst;
}
