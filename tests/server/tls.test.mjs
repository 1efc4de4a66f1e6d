import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { connect as tcpConnect } from 'node:net';
import { connect as tlsConnect } from 'node:tls';
import { startServer } from './harness.mjs';

let server;
before(async () => (server = await startServer()));
after(async () => server?.stop());

// Resolves when the server closes the connection (or it errors), with what it sent.
function closed(socket) {
  return new Promise((resolve) => {
    const parts = [];
    socket.on('data', (d) => parts.push(d));
    socket.on('error', () => undefined);
    socket.on('close', () => resolve(Buffer.concat(parts)));
  });
}

test('failed TLS handshakes end only their own connection', async () => {
  const port = server.port;
  const attempts = [
    // Plain HTTP on the TLS port.
    () => { const s = tcpConnect(port, '127.0.0.1', () => s.write('POST /device/state HTTP/1.1\r\nHost: x\r\n\r\n')); return s; },
    // Bytes that are no TLS record at all.
    () => { const s = tcpConnect(port, '127.0.0.1', () => s.write(Buffer.alloc(600, 0x16))); return s; },
    // A handshake cut off after the first bytes of the ClientHello.
    () => { const s = tcpConnect(port, '127.0.0.1', () => { s.write(Buffer.from([0x16, 0x03, 0x01, 0x02, 0x00, 0x01])); s.end(); }); return s; },
    // A client that refuses the server's certificate.
    () => tlsConnect({ host: '127.0.0.1', port, servername: 'localhost', rejectUnauthorized: true }),
    // A client that offers only a protocol version the server does not speak.
    () => tlsConnect({ host: '127.0.0.1', port, servername: 'localhost', rejectUnauthorized: false, maxVersion: 'TLSv1', minVersion: 'TLSv1' }),
  ];
  const sockets = [];
  for (let round = 0; round < 20; round++) for (const open of attempts) sockets.push(open());
  const answers = await Promise.all(sockets.map(closed));
  // Nothing readable in the clear, and the server still answers properly.
  for (const a of answers) assert.ok(!a.toString('latin1').includes('HTTP/1.1 200'));
  const health = await server.raw({ method: 'GET', path: '/health' });
  assert.equal(health.status, 200);
  assert.deepEqual(health.body, { ok: true });
  assert.doesNotMatch(server.stderr(), /orbilo-server: (handshake|read)/);
});

// Resolves with the suite the handshake agreed on, or null when the server refused it.
function agreed(options) {
  return new Promise((resolve) => {
    const socket = tlsConnect({ host: '127.0.0.1', port: server.port, servername: 'localhost', rejectUnauthorized: false, ...options });
    socket.once('secureConnect', () => {
      resolve(socket.getCipher().standardName);
      socket.end();
    });
    socket.once('error', () => resolve(null));
  });
}

test('TLS 1.2 offers only forward-secret AEAD suites, never CBC', async () => {
  const tls12 = { minVersion: 'TLSv1.2', maxVersion: 'TLSv1.2' };
  const rows = [
    ['ECDHE-ECDSA-AES128-SHA', null],
    ['ECDHE-ECDSA-AES256-SHA384', null],
    ['ECDHE-ECDSA-AES128-SHA256', null],
    ['AES128-GCM-SHA256', null],
    ['ECDHE-ECDSA-AES128-GCM-SHA256', 'TLS_ECDHE_ECDSA_WITH_AES_128_GCM_SHA256'],
    ['ECDHE-ECDSA-CHACHA20-POLY1305', 'TLS_ECDHE_ECDSA_WITH_CHACHA20_POLY1305_SHA256'],
  ];
  for (const [ciphers, suite] of rows) assert.equal(await agreed({ ...tls12, ciphers }), suite, ciphers);
  assert.equal(await agreed({ minVersion: 'TLSv1.3' }), 'TLS_AES_256_GCM_SHA384');
});

test('every answer tells browsers to keep to HTTPS', async () => {
  for (const path of ['/health', '/no-such-page']) {
    const r = await server.raw({ method: 'GET', path });
    assert.equal(r.headers['strict-transport-security'], 'max-age=31536000', path);
  }
});
