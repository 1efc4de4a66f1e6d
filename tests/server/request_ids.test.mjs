// Request ids: a server that keeps them says so in every answer and allows their header in
// the CORS pre-flight; with --request-ids false it behaves as a server that speaks only the
// action catalogue.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { appOrigin, register, startServer } from './harness.mjs';

const task = (space, title) => ({
  space, id: 0, version: 0, project: null, title, description: '', priority: 'Medium', status: 'To Do',
  assignee: null, start_date: null, due: null, tag: '', creator: 0, checks: [],
});

for (const keeps of [true, false]) {
  describe(`with --request-ids ${keeps}`, () => {
    let server, user;
    before(async () => {
      server = await startServer({ args: ['--request-ids', String(keeps)] });
      user = await register(server);
    });
    after(async () => server?.stop());

    const post = (path, body, headers = {}) =>
      server.raw({ method: 'POST', path, body, headers: { origin: appOrigin, 'content-type': 'application/json', authorization: `Bearer ${user.access}`, ...headers } });

    test(`the pre-flight allows the catalogue's headers${keeps ? ' and Orbilo-Request' : ' only'}`, async () => {
      const pre = await server.raw({
        method: 'OPTIONS', path: '/device/task',
        headers: { origin: appOrigin, 'access-control-request-method': 'POST', 'access-control-request-headers': 'authorization, content-type, orbilo-request' },
      });
      assert.equal(pre.status, 204);
      assert.equal(pre.headers['access-control-allow-origin'], appOrigin);
      const allowed = pre.headers['access-control-allow-headers'].split(',').map((h) => h.trim().toLowerCase());
      assert.deepEqual(allowed, ['authorization', 'content-type', 'accept', ...(keeps ? ['orbilo-request'] : [])]);
    });

    test(`every answer ${keeps ? 'names' : 'leaves out'} the feature, readable by the page`, async () => {
      const answers = [
        await post('/device/state', '{}'),
        await post('/device/state', '{}', { authorization: '' }),
        await post('/device/no-such-action', '{}'),
        await server.raw({ method: 'OPTIONS', path: '/device/state', headers: { origin: appOrigin, 'access-control-request-method': 'POST' } }),
        await server.raw({ method: 'GET', path: '/health' }),
      ];
      assert.deepEqual(answers.map((a) => a.status), [200, 401, 404, 204, 200]);
      for (const answer of answers) assert.equal(answer.headers['orbilo-features'], keeps ? 'request-id' : undefined);
      // A cross-origin page reads only the headers it is shown.
      for (const answer of answers.slice(0, 4)) assert.equal(answer.headers['access-control-expose-headers'], keeps ? 'Orbilo-Features' : undefined);
    });

    test(`a change sent twice under one id is ${keeps ? 'made once' : 'made twice, as the id is not read'}`, async () => {
      const title = `Sent twice ${keeps}`;
      const id = 'e5a1c2d3b4f60718293a4b5c6d7e8f90';
      for (let i = 0; i < 2; i++) assert.equal((await post('/device/task', JSON.stringify(task(user.space, title)), { 'orbilo-request': id })).status, 200);
      const state = (await server.call('state', { space: user.space }, user.access)).body;
      assert.equal(state.tasks.filter((t) => t.title === title).length, keeps ? 1 : 2);
    });
  });
}
