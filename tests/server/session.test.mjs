import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, register, totp } from './harness.mjs';

let server;
before(async () => (server = await startServer()));
after(async () => server?.stop());

test('registration creates the user and a workspace, and answers both tokens', async () => {
  const user = await register(server, { name: 'Ada', workspace: 'Analytical' });
  assert.ok(user.access && user.refresh);
  assert.equal(user.state.space.name, 'Analytical');
  assert.equal(user.state.space.role, 'owner');
  assert.equal(user.state.me.name, 'Ada');
  assert.equal(user.state.me.mfa, false);
  const unnamed = await register(server, { workspace: '' });
  assert.equal(unnamed.state.space.name, 'My Workspace');
});

test('sign-in and registration refusals', async () => {
  const user = await register(server);
  const cases = [
    [{ email: user.email, password: 'wrong-pass' }, 401],
    [{ email: 'nobody@example.com', password: 'whatever' }, 401],
    [{ email: 'not-an-address', password: 'whatever' }, 422],
    [{ email: user.email, password: '' }, 422],
    [{ email: user.email, password: 'secret-pass', name: 'Again', register: true }, 422],
    [{ email: 'new@example.com', password: '12345', name: 'Short', register: true }, 422],
    [{ email: 'new2@example.com', password: '123456', name: ' ', register: true }, 422],
    [{ email: 'new3@example.com', password: '123456', name: 'Long', workspace: 'w'.repeat(71), register: true }, 422],
  ];
  for (const [body, status] of cases) {
    const r = await server.call('login', { device: 'Orbilo native', ...body });
    assert.equal(r.status, status, JSON.stringify(body));
    assert.equal(typeof r.body.message, 'string');
  }
});

test('refresh rotates the token, and reusing an old one ends that device session', async () => {
  const user = await register(server);
  const first = await server.call('refresh', { refresh: user.refresh });
  assert.equal(first.status, 200);
  assert.notEqual(first.body.refresh, user.refresh);
  const second = await server.call('refresh', { refresh: first.body.refresh });
  assert.equal(second.status, 200);

  const reused = await server.call('refresh', { refresh: user.refresh });
  assert.equal(reused.status, 401);
  // The whole session is gone: its newest tokens stop working too.
  assert.equal((await server.call('refresh', { refresh: second.body.refresh })).status, 401);
  assert.equal((await server.call('state', { space: null }, second.body.access)).status, 401);
});

test('actions without a valid access token answer 401', async () => {
  for (const token of [undefined, 'garbage', 'a.b']) {
    const r = await server.call('state', { space: null }, token);
    assert.equal(r.status, 401);
    assert.equal(r.body.message, 'Please sign in.');
  }
});

test('logout ends this device; logout all ends every device', async () => {
  const user = await register(server);
  const other = await server.call('login', { email: user.email, password: user.password, device: 'Phone' });
  const out = await server.call('logout', { space: user.space }, user.access);
  assert.equal(out.status, 200);
  assert.equal(out.body.access, undefined);
  assert.equal(out.body.refresh, undefined);
  assert.equal((await server.call('refresh', { refresh: user.refresh })).status, 401);
  assert.equal((await server.call('state', {}, other.body.access)).status, 200);

  const third = await server.call('login', { email: user.email, password: user.password, device: 'Laptop' });
  assert.equal((await server.call('logout', { all: true }, third.body.access)).status, 200);
  assert.equal((await server.call('state', {}, other.body.access)).status, 401);
  assert.equal((await server.call('refresh', { refresh: other.body.refresh })).status, 401);
});

test('devices lists sessions by name and revokes one', async () => {
  const user = await register(server);
  await server.call('login', { email: user.email, password: user.password, device: 'Pixel phone' });
  const list = await server.call('devices', {}, user.access);
  assert.equal(list.status, 200);
  const names = list.body.devices.map((d) => d.name).sort();
  assert.deepEqual(names, ['Orbilo native', 'Pixel phone']);
  for (const d of list.body.devices) assert.match(d.updated_at, /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}$/);
  const phone = list.body.devices.find((d) => d.name === 'Pixel phone');
  const after = await server.call('devices', { id: phone.id }, user.access);
  assert.deepEqual(after.body.devices.map((d) => d.name), ['Orbilo native']);
  assert.equal((await server.call('devices', { id: phone.id }, user.access)).status, 404);
});

test('two-factor: setup, confirm with a real code, sign-in needs a code, recovery code turns it off', async () => {
  const user = await register(server);
  const wrongPassword = await server.call('security', { password: 'nope', step: 'setup' }, user.access);
  assert.equal(wrongPassword.status, 422);

  const setup = await server.call('security', { password: user.password, step: 'setup' }, user.access);
  assert.equal(setup.status, 200);
  assert.match(setup.body.secret, /^[A-Z2-7]{32}$/);
  assert.ok(setup.body.proof);

  const badCode = await server.call('security', { password: user.password, otp: '000000', proof: setup.body.proof, step: 'confirm' }, user.access);
  assert.equal(badCode.status, 422);
  const forged = await server.call('security', { password: user.password, otp: totp(setup.body.secret), proof: setup.body.proof + 'x', step: 'confirm' }, user.access);
  assert.equal(forged.status, 422);

  // One moment for the confirming code and its reuse: a step boundary between
  // the two calls would make the "reused" code the next step's, which is valid.
  const confirmedAt = Date.now() / 1000;
  const confirm = await server.call('security', { password: user.password, otp: totp(setup.body.secret, confirmedAt), proof: setup.body.proof, step: 'confirm' }, user.access);
  assert.equal(confirm.status, 200, JSON.stringify(confirm.body));
  assert.ok(confirm.body.backup);
  assert.equal((await server.call('state', {}, user.access)).body.me.mfa, true);

  const noCode = await server.call('login', { email: user.email, password: user.password, device: 'Orbilo native' });
  assert.equal(noCode.status, 422);
  assert.equal(noCode.body.code, 'verification_required');
  assert.equal(noCode.body.message, 'Enter a fresh authenticator code or your recovery code.');

  // The code used to confirm cannot be used again; the next step's code can.
  const reused = await server.call('login', { email: user.email, password: user.password, otp: totp(setup.body.secret, confirmedAt), device: 'Orbilo native' });
  assert.equal(reused.status, 422);
  const next = await server.call('login', { email: user.email, password: user.password, otp: totp(setup.body.secret, confirmedAt + 30), device: 'Orbilo native' });
  assert.equal(next.status, 200, JSON.stringify(next.body));

  const recovered = await server.call('login', { email: user.email, password: user.password, otp: confirm.body.backup.toLowerCase(), device: 'Orbilo native' });
  assert.equal(recovered.status, 200);
  assert.equal((await server.call('state', {}, recovered.body.access)).body.me.mfa, false);
  const again = await server.call('login', { email: user.email, password: user.password, device: 'Orbilo native' });
  assert.equal(again.status, 200);
});

test('two-factor: disable needs a fresh code and answers ok', async () => {
  const user = await register(server);
  const setup = await server.call('security', { password: user.password, step: 'setup' }, user.access);
  await server.call('security', { password: user.password, otp: totp(setup.body.secret), proof: setup.body.proof, step: 'confirm' }, user.access);
  const wrong = await server.call('security', { password: user.password, otp: '123456', step: 'disable' }, user.access);
  assert.equal(wrong.status, 422);
  const off = await server.call('security', { password: user.password, otp: totp(setup.body.secret, Date.now() / 1000 + 30), step: 'disable' }, user.access);
  assert.equal(off.status, 200, JSON.stringify(off.body));
  assert.equal(off.body.ok, true);
  assert.equal((await server.call('state', {}, user.access)).body.me.mfa, false);
});

test('repeated failed sign-ins are slowed down with 429 and a readable message', async () => {
  const user = await register(server);
  const statuses = [];
  for (let i = 0; i < 6; i++) {
    statuses.push((await server.call('login', { email: user.email, password: 'wrong-pass', device: 'x' })).status);
  }
  assert.deepEqual(statuses.slice(0, 5), [401, 401, 401, 401, 401]);
  assert.equal(statuses[5], 429);
  const blocked = await server.call('login', { email: user.email, password: user.password, device: 'x' });
  assert.equal(blocked.status, 429);
  assert.match(blocked.body.message, /Too many sign-in attempts/);
});

test('security: wrong passwords and codes are throttled per account', async () => {
  const user = await register(server);
  const statuses = [];
  for (let i = 0; i < 6; i++) statuses.push((await server.call('security', { password: 'wrong', step: 'setup' }, user.access)).status);
  assert.deepEqual(statuses, [422, 422, 422, 422, 422, 429]);
  const blocked = await server.call('security', { password: user.password, step: 'setup' }, user.access);
  assert.equal(blocked.status, 429);
  assert.match(blocked.body.message, /^Too many wrong passwords or codes\. Wait \d+ seconds and try again\.$/);

  // Wrong codes behind the right password count the same way.
  const other = await register(server);
  const setup = await server.call('security', { password: other.password, step: 'setup' }, other.access);
  const codes = [];
  for (let i = 0; i < 6; i++) {
    codes.push((await server.call('security', { password: other.password, otp: '000000', proof: setup.body.proof, step: 'confirm' }, other.access)).status);
  }
  assert.deepEqual(codes, [422, 422, 422, 422, 422, 429]);
  // Another account is not slowed down.
  assert.equal((await server.call('security', { password: 'wrong', step: 'setup' }, (await register(server)).access)).status, 422);
});
